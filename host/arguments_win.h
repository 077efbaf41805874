#pragma once
#include <string>
#include <vector>

namespace zuvo::win {

// The process's command line split as the system splits it, the program name first, in UTF-16;
// empty when it cannot be split.
std::vector<std::wstring> commandLineWideArguments();

} // namespace zuvo::win
