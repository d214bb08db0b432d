// The two ways `zeffolo` runs the game.
#pragma once

#include "desktop/host_setup.h"

namespace zeffolo::desktop {

// A 1024 x 768 resizable window; returns the process exit code.
int runWindowHost(const Options& options);
// No display or sound device: fixed 1/60 s frames, scripted input,
// screenshots and an events file; returns the process exit code.
int runHeadlessHost(const Options& options);

}  // namespace zeffolo::desktop
