/*
 * Puts the "Language" button into the settings popup and opens the language popup from it. A press
 * goes from the hit test through the grown-up gate, unless the settings screen itself stood behind
 * that gate, and then adds the popup to the screen. Only a weak reference to the popup is kept;
 * with a global flag it tells whether the popup is up.
 */
#include "game/settings/language_button.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/label.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/language_popup.h"
#include "game/overlays/grown_up_gate.h"
#include "game/settings/parents_button.h"

namespace zeffolo {
namespace {

constexpr const char* kTapSound = "Tap Button.mp3";
constexpr float kTextSize = 30.0f;

}  // namespace

void LanguageButton::addTo(engine::Layer& group, engine::Vec2 at) {
  auto button = makeParentsButton("LanguageButton", at);
  if (!button) return;
  if (auto label = engine::Label::create(kText, kParentsButtonFont, kTextSize)) {
    label->setColor(engine::Color3B{255, 255, 255});
    label->setPosition(kParentsButtonSize.width / 2.0f, kParentsButtonSize.height / 2.0f);
    button->addChild(label);
  }
  button_ = button;
  group.addChild(button_);
}

bool LanguageButton::pressed(engine::Vec2 p, engine::Layer& screen) {
  if (!button_ || popupOpen() || !button_->boundingBox().containsPoint(p)) return false;
  engine::audio().playEffect(kTapSound);
  const float fm = designFactors().fm;
  button_->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, 0.92f * fm), engine::ScaleTo::create(0.1f, fm)}));
  std::weak_ptr<engine::Node> weakScreen = screen.weak_from_this();
  // The gate may run this later, so the screen is locked before `this` is used: the LanguageButton
  // must live as long as `screen`, as a member of it does.
  auto open = [this, weakScreen] {
    auto owner = weakScreen.lock();
    if (!owner || popupOpen()) return;
    if (auto popup = makeLanguagePopup()) {
      owner->addChild(popup, kPopupZOrder);
      popup_ = popup;
    }
  };
  // The gate in front of the settings screen was passed on the way in.
  if (GrownUpGate::guardsSettings()) {
    open();
  } else {
    GrownUpGate::guard(open);
  }
  return true;
}

// Both must hold: once the flag is cleared, a popup that is still alive no longer counts as open.
bool LanguageButton::popupOpen() const {
  return !popup_.expired() && isMultiLanguagePopupOpen;
}

bool LanguageButton::closePopup() {
  auto popup = popup_.lock();
  if (!popup) return false;
  popup->removeFromParent();
  popup_.reset();
  isMultiLanguagePopupOpen = false;
  return true;
}

}  // namespace zeffolo
