#pragma once
#include <string>

namespace zuvo::win {

// Opens the address with its registered handler (ShellExecuteW "open"); false when refused.
bool shellOpen(const std::wstring &url);

} // namespace zuvo::win
