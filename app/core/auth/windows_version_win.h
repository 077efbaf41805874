#pragma once
#include <optional>
#include <string>

namespace zuvo::win {

struct WindowsVersion
{
    std::wstring displayVersion; // "23H2"
    std::wstring productName; // "Windows 10 Pro"
};

// Read from the system's CurrentVersion registry key; a missing value stays empty. Nothing
// when the key itself cannot be opened.
std::optional<WindowsVersion> readWindowsVersion();

} // namespace zuvo::win
