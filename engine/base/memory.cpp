#include "engine/base/memory.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tuneAllocatorForLongRuns() {
#if defined(__GLIBC__)
  // Pictures, decoded sounds and the renderer's copies of pictures live in
  // the heaps too, not in blocks mapped on their own: unmapping a picture's
  // block costs the frame that frees it up to a millisecond (every processor
  // the process's threads ran on must forget the pages), where a free in the
  // heap is a few list operations. Nor does a free shrink a heap by itself:
  // the pages go back to the system only through returnFreedMemory, in the
  // frames that build a screen. Freed blocks are reused by the next screen's
  // pictures in the meantime.
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // glibc's most
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
  // Every thread shares the one heap: with a second one, which heap a
  // picture read on a worker lands in depends on timing, and the freed
  // memory each screen leaves behind wanders from walk to walk (the title
  // screen after a walk of every screen ranged over 11 MB). Threads take the
  // heap's lock only for the allocation itself, never while decoding.
  mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
