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
    // finds no free malloc arena opens one more (up to eight per core), and what it frees there
    // stays resident after the player has gone. Two arenas keep every later player within the
    // first one's memory; the UI thread keeps the main arena to itself.
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace zuvo
