#ifdef _WIN32
#include "url_launcher_win.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>

namespace zuvo::win {

bool shellOpen(const std::wstring &url)
{
    const HINSTANCE result
        = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; lower ones are error codes.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

} // namespace zuvo::win
#endif
