// How the process hands memory back to the system. Hours of play go through
// the same screens again and again; what a screen let go should leave the
// process with it, whichever thread had asked for it.
#pragma once

namespace engine {

// Once, at the start of main, before any thread is made. Under glibc: blocks
// of 256 kB and more (pictures, decoded sounds) are mapped on their own and
// given back when freed, rather than left as holes in a heap that only
// shrinks from its top; and the threads share two heaps rather than one
// each, so the picture worker's frees do not pile up in a heap of its own.
// Elsewhere nothing.
void tuneAllocatorForLongRuns();

// Gives the pages that freed memory left in the heaps back to the system
// (glibc's malloc_trim). The director's end-of-screen hook calls it after
// the caches let a screen's things go.
void returnFreedMemory();

}  // namespace engine
