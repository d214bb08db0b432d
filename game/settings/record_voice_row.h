// "Record my voice" in the settings popup: a small button of its own that
// opens the recording screen behind the grown-up gate. It is there only
// where the host offers a microphone (not under the JVM).
#pragma once

#include <memory>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"

namespace zeffolo {

// Adds the button to `group` at `at` (design units, the group's space), in
// the style of the popup's other parents' buttons; null when no microphone
// is offered.
std::shared_ptr<engine::Node> addRecordVoiceButton(engine::Node& group, engine::Vec2 at);

// True when `p` (the group's space) is on the button: the gate, then the
// recording screen, follow.
bool tapRecordVoiceButton(const std::shared_ptr<engine::Node>& button, engine::Vec2 p);

}  // namespace zeffolo
