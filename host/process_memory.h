#pragma once
// Called first in main, before any second thread exists.
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zuvo {

inline void limitMallocArenas()
{
#ifdef __GLIBC__
    // Each player starts a fresh set of decoder, demuxer and rasteriser threads; a thread that
    // finds no free malloc arena opens one more (up to eight per core). Eight bound that, and
    // still let the UI thread, the network thread and Qt's pool (a page of covers decoding, the
    // answers read, the painter's split fills) allocate side by side: with two, those threads
    // queued on two arena locks, and the home page took a fifth longer to show its covers.
    // What a player's threads free is returned when it closes (the engine trims the heap).
    mallopt(M_ARENA_MAX, 8);
    // glibc raises its mapping threshold each time a large block is freed, up to 32 MiB: after
    // the first player, the next one's frame and packet buffers come from the arenas, and the
    // holes they leave keep pages resident after it has gone (13 MiB more after a few players).
    // A fixed threshold keeps every large block in a mapping of its own, returned when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace zuvo
