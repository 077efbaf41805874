/*
 * Reads the user's light or dark application setting from the registry and sets the dark-mode
 * attribute on a window.
 */
#ifdef _WIN32
#include "title_bar_theme_win.h"

#include <windows.h>

#include <dwmapi.h>

namespace zuvo::win {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkModeAttribute = 20;
} // namespace

std::optional<std::uint32_t> readAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The type flag makes the call fail for a value that is not a DWORD, so that case also ends as
    // nothing.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
        L"Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void setImmersiveDarkMode(std::uintptr_t window, bool dark)
{
    // The attribute is read as a four-byte BOOL, so a one-byte bool cannot be passed in its place.
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(
        reinterpret_cast<HWND>(window), kImmersiveDarkModeAttribute, &enabled, sizeof(enabled));
}

} // namespace zuvo::win
#endif
