// The one place a host gets the game from: the desktop hosts call this and
// run what it returns.
#pragma once

#include <memory>

#include "engine/scene/application.h"

namespace zeffolo {

std::unique_ptr<engine::Application> createApplication();

// Starts, on the picture worker, what the launch will wait for: the
// splash's picture decodes while the host opens its window, renderer and
// sound card, rather than after them. Call it once the asset folders are
// set, before the host's devices; the launch takes the picture over (or
// reads it itself if this was never called).
void prepareLaunch();

}  // namespace zeffolo
