// Work that a service does on the main thread at the start of every frame,
// without the director knowing the service: the settings store reports
// here which of its snapshots have reached the disk. Hooks run in the order
// they were added.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Main thread only. The id removes the hook again; a service removes its
// hook before it goes.
std::uint64_t addFrameStartHook(std::function<void()> hook);
void removeFrameStartHook(std::uint64_t id);
// The director calls this once per frame, after the posted tasks.
void runFrameStartHooks();

// The same for the end of a frame in which a scene was left and let go (a
// replacement, a pop, a transition's hand-over): caches drop here what only
// they still hold, so a screen's pictures go with it.
std::uint64_t addSceneLeftHook(std::function<void()> hook);
void runSceneLeftHooks();

}  // namespace engine
