/*
 * Asks a yes-or-no question on a card and acts on the answer. init lays out the veil, card,
 * question and two buttons as children of the layer. A touch that starts on a button is kept in
 * pressed_, and when it ends, onTouchesEnded compares the button then under the finger with the
 * kept one before calling leave or close. A cancelled touch clears pressed_ without an answer.
 * Both answers switch touches off first, so a box is answered once.
 */
#include "game/overlays/leave_box.h"

#include <string>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/events.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scale9_sprite.h"
#include "engine/scene/sprite.h"
#include "engine/storage/settings_store.h"

namespace zeffolo {
namespace {

using engine::Color3B;
using engine::Vec2;

constexpr Vec2 kCentre{512.0f, 384.0f};
constexpr engine::Size kCardSize{640.0f, 400.0f};
constexpr engine::Size kButtonSize{240.0f, 130.0f};
constexpr float kButtonGap = 300.0f;  // between the two buttons' centres
constexpr float kButtonsY = 310.0f;
constexpr float kQuestionY = 480.0f;

// The card and button pictures are rounded boxes the language popup also
// uses; their corners stay round at any size.
constexpr const char* kCardPicture = "PopUp_Box.png";
constexpr engine::Rect kCardInsets{60.0f, 60.0f, 500.0f, 540.0f};
constexpr const char* kButtonPicture = "RoundBox.png";
constexpr engine::Rect kButtonInsets{44.0f, 44.0f, 492.0f, 4.0f};
constexpr const char* kVeilPicture = "blackBG_ipad.png";
constexpr std::uint8_t kVeilOpacity = 110;

constexpr Color3B kQuestionColour{28, 92, 168};
constexpr Color3B kYesColour{255, 140, 80};  // warm orange
constexpr Color3B kNoColour{90, 196, 90};    // leaf green
constexpr Color3B kWhite{255, 255, 255};

std::shared_ptr<engine::Node> makeButton(const char* text, Color3B colour, Vec2 at) {
  auto button = engine::Scale9Sprite::create(kButtonPicture, kButtonInsets);
  button->setPreferredSize(kButtonSize);
  button->setColor(colour);
  button->setPosition(at);
  auto label = engine::Label::create(text, LeaveBox::kFont, 64.0f);
  label->setColor(kWhite);
  label->setPosition(kButtonSize.width * 0.5f, kButtonSize.height * 0.5f);
  button->addChild(label);
  return button;
}

}  // namespace

std::shared_ptr<LeaveBox> LeaveBox::create() {
  return engine::makeNode<LeaveBox>();
}

bool LeaveBox::init() {
  if (!engine::Layer::init()) return false;
  setName("LeaveBox");
  setMultiTouchEnabled(false);
  setTouchEnabled(true);

  auto veil = engine::Sprite::create(kVeilPicture);
  veil->setPosition(kCentre);
  veil->setOpacity(kVeilOpacity);
  addChild(veil);

  auto card = engine::Scale9Sprite::create(kCardPicture, kCardInsets);
  card->setPreferredSize(kCardSize);
  card->setPosition(kCentre.x, kCentre.y + 10.0f);
  addChild(card);
  card_ = card;

  auto question = engine::Label::create(kQuestion, kFont, 66.0f);
  question->setColor(kQuestionColour);
  question->setPosition(kCentre.x, kQuestionY);
  addChild(question);

  // The centres land at x 362 and 662, so two buttons 240 wide leave 60 between their edges.
  yes_ = makeButton(kYes, kYesColour, Vec2(kCentre.x - kButtonGap * 0.5f, kButtonsY));
  no_ = makeButton(kNo, kNoColour, Vec2(kCentre.x + kButtonGap * 0.5f, kButtonsY));
  addChild(yes_);
  addChild(no_);

  // A friendly arrival: the card grows in instead of snapping on.
  setScale(0.85f);
  runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, 1.0f)));
  return true;
}

// `point` is in this layer's own space, as the buttons are its children and their boxes are
// measured there. Null when it lies on neither.
std::shared_ptr<engine::Node> LeaveBox::buttonAt(Vec2 point) const {
  for (const auto& button : {yes_, no_}) {
    if (button->boundingBox().containsPoint(point)) return button;
  }
  return nullptr;
}

void LeaveBox::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  pressed_ = buttonAt(convertToNodeSpace(touches.front().location));
  if (!pressed_) return;
  engine::audio().playEffect(kButtonSound);
  pressed_->stopAllActions();
  pressed_->runAction(engine::ScaleTo::create(0.1f, 0.92f));
}

void LeaveBox::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  // pressed_ is emptied before anything else, so no path out of here leaves an old press behind
  // for the next touch.
  auto pressed = std::move(pressed_);
  pressed_.reset();
  if (!pressed) return;
  pressed->stopAllActions();
  // Full size comes back before the hit test: at 0.92 the box would be about 221 by 120 instead of
  // 240 by 130, and a lift near the edge would miss.
  pressed->setScale(1.0f);
  // A finger that slid off the button before lifting changed its mind.
  if (buttonAt(convertToNodeSpace(touches.front().location)) != pressed) return;
  if (pressed == yes_) {
    leave();
  } else {
    close();
  }
}

void LeaveBox::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  (void)touches;
  if (pressed_) {
    pressed_->stopAllActions();
    pressed_->setScale(1.0f);
  }
  pressed_.reset();
}

void LeaveBox::close() {
  setTouchEnabled(false);
  // This can drop the last reference to the box, so nothing may use its members afterwards;
  // onTouchesEnded calls close as its last step.
  removeFromParent();
}

// The card stays up while the host stops. The flush comes before the request to end, so the write
// does not wait on the shutdown.
void LeaveBox::leave() {
  setTouchEnabled(false);
  // Every setting is flushed when it is written; once more costs nothing
  // and nothing stored can be lost on the way out.
  engine::SettingsStore::shared().flush();
  engine::emitEvent("leave", nlohmann::json::object());
  engine::Director::shared().requestEnd();
}

}  // namespace zeffolo
