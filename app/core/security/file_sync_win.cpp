/*
 * Flushes a C runtime descriptor through its underlying Windows handle, giving false for an
 * invalid handle.
 */
#ifdef _WIN32
#include "core/security/file_sync_win.h"

#include <windows.h>

#include <io.h>

namespace zuvo::win {

bool syncDescriptorToDisk(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
}

} // namespace zuvo::win
#endif
