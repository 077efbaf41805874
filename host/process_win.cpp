/*
 * Gives the process a console for its output, and opens and closes COM on the calling thread.
 */
#ifdef _WIN32
#include "process_win.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace zuvo::win {

void prepareConsole()
{
    // AttachConsole fails when the parent has no console; outside a debugger the process then goes
    // on without one.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        attachDebugConsole();
}

void attachDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
}

void initialiseComApartment()
{
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitialiseCom()
{
    CoUninitialize();
}

} // namespace zuvo::win
#endif
