// The page's microphone for a parent's own voice (see web/microphone.js).
#pragma once

#include <memory>

#include "engine/audio/microphone.h"

namespace zeffolo::web {

std::unique_ptr<engine::Microphone> makeWebMicrophone();

}  // namespace zeffolo::web
