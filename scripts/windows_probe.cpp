// The entry point of the throwaway executable scripts/check-windows links: one call of each
// system facility the Windows layers lean on, so a missing header, a changed signature or a
// missing import library shows here. Never run.
#include <windows.h>

#include <dpapi.h>
#include <dwmapi.h>
#include <shellapi.h>

int main()
{
    DATA_BLOB in {};
    DATA_BLOB out {};
    if (CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out))
        LocalFree(out.pbData);
    ShellExecuteW(nullptr, L"open", L"about:blank", nullptr, nullptr, SW_SHOWNORMAL);
    SetThreadExecutionState(ES_CONTINUOUS);
    // DWMWA_USE_IMMERSIVE_DARK_MODE; the Debian MinGW-w64 headers stop before it.
    constexpr DWORD immersiveDarkMode = 20;
    const BOOL dark = TRUE;
    DwmSetWindowAttribute(nullptr, immersiveDarkMode, &dark, sizeof dark);
    DWORD bytes = 0;
    RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
        L"ProductName", RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    return 0;
}
