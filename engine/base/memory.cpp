#include "engine/base/memory.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void tuneAllocatorForLongRuns() {
#if defined(__GLIBC__)
  // A fixed threshold: glibc otherwise raises it to the size of each mapped
  // block freed, so after the first screen every picture lands in the heap.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
