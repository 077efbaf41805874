/*
 * Splits the process's command line with the system's own parser and returns it as strings the
 * caller owns.
 */
#ifdef _WIN32
#include "host/arguments_win.h"

#include <windows.h>

#include <shellapi.h>

namespace zuvo::win {

std::vector<std::wstring> commandLineWideArguments()
{
    int count = 0;
    wchar_t **split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!split)
        return {};
    std::vector<std::wstring> argv(split, split + count);
    // One release frees the pointer array and its strings together, so the copy above has to come
    // first.
    LocalFree(split);
    return argv;
}

} // namespace zuvo::win
#endif
