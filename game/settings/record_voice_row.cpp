#include "game/settings/record_voice_row.h"

#include "engine/audio/audio_engine.h"
#include "engine/audio/microphone.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scale9_sprite.h"
#include "game/core/design_factors.h"
#include "game/core/navigation.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo {

namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
// The same rounded blue box as "Language" beside it; the words on two lines,
// so they fit its 200 units.
constexpr const char* kButtonPicture = "RoundBox.png";
constexpr engine::Rect kButtonInsets{44.0f, 44.0f, 492.0f, 4.0f};
constexpr engine::Size kButtonSize{200.0f, 76.0f};
constexpr engine::Color3B kButtonColour{41, 150, 230};
constexpr float kTextSize = 25.0f;

}  // namespace

std::shared_ptr<engine::Node> addRecordVoiceButton(engine::Node& group, engine::Vec2 at) {
  if (!engine::microphoneOffered()) return nullptr;
  auto button = engine::Scale9Sprite::create(kButtonPicture, kButtonInsets);
  if (!button) return nullptr;
  const DesignFactors f = designFactors();
  button->setPreferredSize(kButtonSize);
  button->setColor(kButtonColour);
  button->setName("RecordVoiceButton");
  button->setPosition(at.x * f.fx, at.y * f.fy);
  button->setScale(f.fx, f.fy);
  const float lineY[] = {kButtonSize.height * 0.66f, kButtonSize.height * 0.30f};
  const char* lines[] = {"Record", "my voice"};
  for (int i = 0; i < 2; ++i) {
    if (auto label = engine::Label::create(lines[i], kFont, kTextSize)) {
      label->setColor(engine::Color3B{255, 255, 255});
      label->setPosition(kButtonSize.width / 2.0f, lineY[i]);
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
    if (auto scene = makeScreen(Screen::RecordVoice)) engine::Director::shared().pushScene(scene);
  });
  return true;
}

}  // namespace zeffolo
