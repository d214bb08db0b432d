// Hands work from another thread (the Java side's callbacks) to the main
// thread, where the settings store and the screens live.
//
// Until the director's task queue is in the tree this keeps a queue of its
// own, which the per-frame entry point drains before each frame; once it is,
// postToMainThread forwards to the director and runMainThreadTasks has
// nothing left to do.
#pragma once

#include <functional>

namespace zeffolo {

// Safe from any thread. Tasks run in the order posted, on the main thread,
// at the start of the next frame.
void postToMainThread(std::function<void()> task);

// Main thread only: runs every task posted so far.
void runMainThreadTasks();

}  // namespace zeffolo
