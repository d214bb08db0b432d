/*
 * Shows the day's play time limit on a pill and steps it through a fixed list of choices. An
 * accepted tap reads the current limit, sets the next choice and redraws the label from the limit
 * read back, so the row keeps no copy of the number. What it does keep is whether it is unlocked,
 * taken from the settings gate at creation or set when the gate opens.
 */
#include "game/settings/play_time_row.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "game/core/design_factors.h"
#include "game/core/play_time.h"
#include "game/overlays/grown_up_gate.h"
#include "game/settings/parents_button.h"

namespace zeffolo {
namespace {
constexpr const char* kTapSound = "Tap Button.mp3";
// The caption names the button on its upper line, the day's limit stands
// larger on the lower one.
constexpr float kCaptionSize = 22.0f, kCaptionY = 55.0f;  // in the pill, from its foot
constexpr float kValueSize = 28.0f, kValueY = 23.0f;
constexpr engine::Color3B kCaptionColour{225, 240, 255};
}  // namespace

std::string PlayTimeRow::labelOf(int minutes) {
  return minutes == 0 ? "Off" : std::to_string(minutes) + " min";
}

std::shared_ptr<PlayTimeRow> PlayTimeRow::addTo(engine::Node& popup, engine::Vec2 pillAt) {
  auto row = engine::makeNode<PlayTimeRow>();
  if (!row) return nullptr;
  row->pill_ = makeParentsButton("PlayTimePill", pillAt);
  if (!row->pill_) return nullptr;
  row->addChild(row->pill_);
  row->caption_ = engine::Label::create("Play time", kParentsButtonFont, kCaptionSize);
  row->caption_->setColor(kCaptionColour);
  row->caption_->setPosition(kParentsButtonSize.width / 2.0f, kCaptionY);
  row->pill_->addChild(row->caption_);
  row->value_ = engine::Label::create("", kParentsButtonFont, kValueSize);
  row->value_->setColor(engine::Color3B{255, 255, 255});
  row->value_->setPosition(kParentsButtonSize.width / 2.0f, kValueY);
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
  // The row gets no position or scale of its own, so the pill's box and `p` compare directly in
  // the popup's space.
  if (!pill_->boundingBox().containsPoint(p)) return false;
  if (unlocked_) {
    step();
    return true;
  }
  std::weak_ptr<engine::Node> weak = weak_from_this();
  // The popup may be gone when the gate opens, hence the weak reference. The tap that asked for
  // the gate also makes the first step.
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
  // The last choice, or a limit that is not in the list, leads to the first one. Testing for the
  // end first keeps `at + 1` from passing it.
  const int next = (at == kPlayTimeChoices.end() || at + 1 == kPlayTimeChoices.end())
                       ? kPlayTimeChoices.front()
                       : *(at + 1);
  setPlayTimeLimitMinutes(next);
  show();
  const float fx = designFactors().fx, fy = designFactors().fy;
  // A quick second tap cuts the bounce short; the scales are absolute, so the pill still settles
  // at fx, fy.
  pill_->stopAllActions();
  pill_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.08f, 1.1f * fx, 1.1f * fy),
                                             engine::ScaleTo::create(0.08f, fx, fy)}));
}

}  // namespace zeffolo
