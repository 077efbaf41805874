/*
 * Reads two text values from the registry, on Windows only. Each is read by asking for its size
 * and then its content, with a retry if it grew in between.
 */
#ifdef _WIN32
#include "core/auth/windows_version_win.h"

#include <windows.h>

#include <winreg.h>

namespace zuvo::win {

namespace {

// A string value of an open key; empty when missing or not a string.
std::wstring readString(HKEY key, const wchar_t *name)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD bytes = 0;
        if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes)
            != ERROR_SUCCESS)
            return {};
        // The size is in bytes and includes the terminator: "23H2" takes 10 bytes, so 5
        // characters, and the loop below trims them to 4.
        std::wstring value(bytes / sizeof(wchar_t), L'\0');
        const LSTATUS status
            = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
        if (status == ERROR_MORE_DATA)
            continue; // Grew between the two reads.
        if (status != ERROR_SUCCESS)
            return {};
        value.resize(bytes / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0')
            value.pop_back();
        return value;
    }
    // After three reads that each found the value grown, it counts as missing.
    return {};
}

} // namespace

std::optional<WindowsVersion> readWindowsVersion()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0,
            KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return std::nullopt;
    // Both values are read before the key is closed; the strings are copies and outlive it.
    WindowsVersion version { readString(key, L"DisplayVersion"), readString(key, L"ProductName") };
    RegCloseKey(key);
    return version;
}

} // namespace zuvo::win
#endif
