/*
 * Turns a C runtime file descriptor into its Windows handle and flushes that handle's buffers,
 * returning false if either step fails.
 */
#ifdef _WIN32
#include "core/utils/durable_file.h"

#include <io.h>
#include <windows.h>

namespace zuvo {

bool syncToStorage(int fileDescriptor)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileDescriptor));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

} // namespace zuvo
#endif
