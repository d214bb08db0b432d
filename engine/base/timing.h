// Shared rule of every timed thing in the engine (actions, scheduled
// call-backs): how exactly accumulated frame time is compared.
#pragma once

namespace engine {

// Slack for comparing accumulated frame time with durations, in seconds:
// sums of 1/60 in double drift by far less, and a frame is 16,667
// microseconds.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
