// How the process hands memory back to the system. Hours of play go through
// the same screens again and again; what a screen let go should leave the
// process with it, whichever thread had asked for it.
#pragma once

namespace engine {

// Once, at the start of main, before any thread is made. Under glibc: every
// block up to 32 MB (pictures, decoded sounds, the renderer's copies) is
// taken from the heaps, and a free never hands pages back by itself, so no
// free in a frame of play waits on the system; returnFreedMemory hands them
// back. All threads share one heap, so what a screen leaves behind does not
// depend on which heap a worker's picture landed in. Elsewhere nothing.
void tuneAllocatorForLongRuns();

// Gives the pages that freed memory left in the heaps back to the system
// (glibc's malloc_trim). It walks every heap with its lock held, so it
// belongs in a frame that builds a screen, never in a frame of play: the
// director calls it when a new screen comes in, for what the screens before
// left behind.
void returnFreedMemory();

}  // namespace engine
