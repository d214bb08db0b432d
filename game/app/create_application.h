// The one place a host gets the game from: the desktop hosts call this and
// run what it returns.
#pragma once

#include <memory>

#include "engine/scene/application.h"

namespace zeffolo {

std::unique_ptr<engine::Application> createApplication();

}  // namespace zeffolo
