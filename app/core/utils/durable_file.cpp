/*
 * Flushes an open file to storage with fsync on non-Windows builds.
 */
#ifndef _WIN32
#include "core/utils/durable_file.h"

#include <unistd.h>

namespace zuvo {

bool syncToStorage(int fileDescriptor)
{
    return ::fsync(fileDescriptor) == 0;
}

} // namespace zuvo
#endif
