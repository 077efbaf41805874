#pragma once

namespace zuvo::win {

// Flushes what was written through the C runtime descriptor `fd` to the disk.
bool syncDescriptorToDisk(int fd);

} // namespace zuvo::win
