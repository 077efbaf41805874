#pragma once
#include <cstdint>
#include <optional>

namespace zuvo::win {

// HKCU "Software\Microsoft\Windows\CurrentVersion\Themes\Personalize" "AppsUseLightTheme" as a
// DWORD; nothing when absent, of another type, or unreadable.
std::optional<std::uint32_t> readAppsUseLightTheme();

// Sets the window's immersive dark-mode attribute; the result is not examined.
void setImmersiveDarkMode(std::uintptr_t window, bool dark);

} // namespace zuvo::win
