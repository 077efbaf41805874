#pragma once
#include <optional>
#include <string>

namespace zuvo::win {

// The current user's roaming application-data folder, with the system's separators; nothing
// when the shell cannot name it.
std::optional<std::wstring> roamingAppDataFolder();

} // namespace zuvo::win
