#include "game/settings/play_time_row.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/scale9_sprite.h"
#include "game/core/design_factors.h"
#include "game/core/play_time.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo {
namespace {
constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr const char* kTapSound = "Tap Button.mp3";
constexpr float kCaptionAbove = 70.0f;  // design units from the pill's centre
// A rounded button of the leave box's kind, its corners round at any size.
constexpr const char* kPillPicture = "RoundBox.png";
constexpr engine::Rect kPillInsets{44.0f, 44.0f, 492.0f, 4.0f};
constexpr engine::Size kPillSize{140.0f, 58.0f};
constexpr engine::Color3B kPillColour{70, 150, 220};
}  // namespace

std::string PlayTimeRow::labelOf(int minutes) {
  return minutes == 0 ? "Off" : std::to_string(minutes) + " min";
}

std::shared_ptr<PlayTimeRow> PlayTimeRow::addTo(engine::Node& popup, engine::Vec2 pillAt) {
  auto row = engine::makeNode<PlayTimeRow>();
  if (!row) return nullptr;
  const DesignFactors f = designFactors();
  row->caption_ = engine::Label::create("Play time", kFont, 28.0f);
  row->caption_->setColor(engine::Color3B{255, 0, 0});
  row->caption_->setPosition(pillAt.x * f.fx, (pillAt.y + kCaptionAbove) * f.fy);
  row->caption_->setScale(f.fx, f.fy);
  row->addChild(row->caption_);

  auto pill = engine::Scale9Sprite::create(kPillPicture, kPillInsets);
  pill->setPreferredSize(kPillSize);
  pill->setColor(kPillColour);
  row->pill_ = pill;
  row->pill_->setPosition(pillAt.x * f.fx, pillAt.y * f.fy);
  row->pill_->setScale(f.fx, f.fy);
  row->addChild(row->pill_);
  const engine::Size size = kPillSize;
  row->value_ = engine::Label::create("", kFont, 28.0f, size, engine::TextHAlignment::Center,
                                      engine::TextVAlignment::Center);
  row->value_->setColor(engine::Color3B{255, 255, 255});
  row->value_->setPosition(size.width / 2.0f, size.height / 2.0f);
  row->pill_->addChild(row->value_);
  row->unlocked_ = GrownUpGate::guardsSettings();
  row->show();
  popup.addChild(row);
  return row;
}

void PlayTimeRow::show() {
  value_->setString(labelOf(playTimeLimitMinutes()));
}

bool PlayTimeRow::tap(engine::Vec2 p) {
  if (!pill_->boundingBox().containsPoint(p)) return false;
  if (unlocked_) {
    step();
    return true;
  }
  std::weak_ptr<engine::Node> weak = weak_from_this();
  GrownUpGate::require([weak] {
    auto node = weak.lock();
    if (!node) return;
    auto* row = static_cast<PlayTimeRow*>(node.get());
    row->unlocked_ = true;
    row->step();
  });
  return true;
}

void PlayTimeRow::step() {
  engine::audio().playEffect(kTapSound);
  const int now = playTimeLimitMinutes();
  auto at = std::find(kPlayTimeChoices.begin(), kPlayTimeChoices.end(), now);
  const int next = (at == kPlayTimeChoices.end() || at + 1 == kPlayTimeChoices.end())
                       ? kPlayTimeChoices.front()
                       : *(at + 1);
  setPlayTimeLimitMinutes(next);
  show();
  const float fx = designFactors().fx, fy = designFactors().fy;
  pill_->stopAllActions();
  pill_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.08f, 1.1f * fx, 1.1f * fy),
                                             engine::ScaleTo::create(0.08f, fx, fy)}));
}

}  // namespace zeffolo
