// SIGTERM, SIGINT and SIGHUP ask `zeffolo` to stop: the host ends its frame
// loop at the next frame and closes as on a normal exit, so the settings
// written so far reach the disk. Should closing take longer than a second
// (a stuck driver), the process ends anyway: a system shutting down, or a
// parent's Ctrl+C, is never kept waiting.
#pragma once

namespace zeffolo::desktop {

// Installs the handlers; once, before the host opens its devices.
void installStopSignals();
// Whether a stop signal came.
bool stopRequested();
// The exit code for a run a signal stopped: 128 + its number, as a shell
// reports it.
int stoppedExitCode();

}  // namespace zeffolo::desktop
