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
  // The threads share two heaps rather than one each, so the picture
  // worker's frees do not pile up in a heap of its own.
  mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
