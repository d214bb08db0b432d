// Hands work from another thread (the Java side's callbacks) to the main
// thread, where the settings store and the screens live.
#pragma once

#include <functional>

namespace zeffolo {

// Safe from any thread. Tasks run in the order posted, on the main thread,
// at the start of the next frame (the director's task queue).
void postToMainThread(std::function<void()> task);

}  // namespace zeffolo
