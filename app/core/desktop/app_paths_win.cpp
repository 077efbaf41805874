#ifdef _WIN32
#include "core/desktop/app_paths_win.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace zuvo::win {

std::optional<std::wstring> roamingAppDataFolder()
{
    PWSTR roaming = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(hr) && roaming)
        folder = std::wstring(roaming);
    // Freed on failure as well: the call may still have allocated.
    CoTaskMemFree(roaming);
    return folder;
}

} // namespace zuvo::win
#endif
