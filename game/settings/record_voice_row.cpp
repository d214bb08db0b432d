#include "game/settings/record_voice_row.h"

#include "engine/audio/audio_engine.h"
#include "engine/audio/microphone.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "game/core/navigation.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo {

std::shared_ptr<engine::Sprite> addRecordVoiceButton(engine::Node& group, engine::Vec2 at) {
  if (!engine::microphoneOffered()) return nullptr;
  auto button = engine::Sprite::createWithTexture(
      engine::Texture::solid(200, 48, {255, 226, 120, 255}, "record_voice_button"));
  button->setPosition(at);
  if (auto label = engine::Label::create("Record my voice", "Arial Rounded MT Bold", 22.0f)) {
    label->setColor({40, 50, 90});
    label->setPosition(100.0f, 24.0f);
    button->addChild(label);
  }
  group.addChild(button, 5);
  return button;
}

bool tapRecordVoiceButton(const std::shared_ptr<engine::Sprite>& button, engine::Vec2 p) {
  if (!button || !button->isVisible() || !button->boundingBox().containsPoint(p)) return false;
  engine::audio().playEffect("Tap Button.mp3");
  GrownUpGate::guard([] {
    if (auto scene = makeScreen(Screen::RecordVoice)) engine::Director::shared().pushScene(scene);
  });
  return true;
}

}  // namespace zeffolo
