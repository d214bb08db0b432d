/*
 * Adds the two-line recording button to the settings popup and, on a tap, pushes the recording
 * screen once the gate lets it through. The caller keeps the returned pointer and hands it back
 * with each touch; where no microphone is offered it is null, and the tap test then returns false.
 */
#include "game/settings/record_voice_row.h"

#include "engine/audio/audio_engine.h"
#include "engine/audio/microphone.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "game/core/navigation.h"
#include "game/overlays/grown_up_gate.h"
#include "game/settings/parents_button.h"

namespace zeffolo {

namespace {

// The words on two lines, so they fit the button's 200 units.
constexpr float kTextSize = 25.0f;

}  // namespace

std::shared_ptr<engine::Node> addRecordVoiceButton(engine::Node& group, engine::Vec2 at) {
  if (!engine::microphoneOffered()) return nullptr;
  auto button = makeParentsButton("RecordVoiceButton", at);
  if (!button) return nullptr;
  const float lineY[] = {kParentsButtonSize.height * 0.66f, kParentsButtonSize.height * 0.30f};
  const char* lines[] = {"Record", "my voice"};
  for (int i = 0; i < 2; ++i) {
    if (auto label = engine::Label::create(lines[i], kParentsButtonFont, kTextSize)) {
      label->setColor(engine::Color3B{255, 255, 255});
      label->setPosition(kParentsButtonSize.width / 2.0f, lineY[i]);
      button->addChild(label);
    }
  }
  group.addChild(button, 5);
  return button;
}

bool tapRecordVoiceButton(const std::shared_ptr<engine::Node>& button, engine::Vec2 p) {
  if (!button || !button->isVisible() || !button->boundingBox().containsPoint(p)) return false;
  engine::audio().playEffect("Tap Button.mp3");
  GrownUpGate::guard([] {
    // Captures nothing, so it does not need the button or the popup to be alive still. Pushing,
    // not replacing, leaves the settings screen beneath to come back to.
    if (auto scene = makeScreen(Screen::RecordVoice)) engine::Director::shared().pushScene(scene);
  });
  return true;
}

}  // namespace zeffolo
