// "Record my voice" in the settings popup: a small button of its own that
// opens the recording screen behind the grown-up gate. It is there only
// where the host offers a microphone (not under the JVM).
#pragma once

#include <memory>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace zeffolo {

// Adds the button to `group` at `at` (the group's space); null when no
// microphone is offered.
std::shared_ptr<engine::Sprite> addRecordVoiceButton(engine::Node& group, engine::Vec2 at);

// True when `p` (the group's space) is on the button: the gate, then the
// recording screen, follow.
bool tapRecordVoiceButton(const std::shared_ptr<engine::Sprite>& button, engine::Vec2 p);

}  // namespace zeffolo
