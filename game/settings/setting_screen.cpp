#include "game/settings/setting_screen.h"

#include <cmath>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/microphone.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/core/balloon_files.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/settings.h"
#include "game/overlays/setting_panel.h"
#include "game/settings/play_time_row.h"
#include "game/settings/record_voice_row.h"

namespace zeffolo {
namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr const char* kTapSound = "Tap Button.mp3";

// Highest step first: a release chooses the first row whose lower bound it
// reaches; the last row takes everything left of the track.
constexpr std::array<SliderStep, 4> kSpeedSteps = {{
    {2, "Fast", 495, 499, 476},
    {3, "Normal", 461, 462, 433},
    {4, "Slow", 417, 420, 403},
    {5, "Very Slow", 386, 385, -1e9f},
}};
// Larger values are smaller balloons: "Big" stands at the right end.
constexpr std::array<SliderStep, 5> kSizeSteps = {{
    {2, "Big", 784, 784, 770},
    {3, "Very Large", 758, 758, 741},
    {4, "Large", 728, 728, 708},
    {5, "Normal", 701, 701, 689},
    {6, "Tiny", 675, 674, -1e9f},
}};

constexpr float kSpeedLeft = 386, kSpeedRight = 495, kSliderY = 373;
constexpr float kSizeLeft = 675, kSizeRight = 784;
// The contrast row stands 24 units above where it once did, so the value
// bubble over the speed slider (y 415) no longer covers its caption.
constexpr float kContrastOff = 583, kContrastOn = 653, kContrastFrom = 615, kContrastY = 470;
constexpr float kBubbleY = 415;
// The colour-blind switch, in the free band of the popup above the contrast
// row: a tap flips it.
constexpr float kColourOff = 583, kColourOn = 653, kColourY = 540;
// The switches' captions end here, right-aligned, clear of the knob at its
// off place (583 less its half width, 24).
constexpr float kCaptionRight = 545;
// A finger that lifts within this many units of where it came down on a
// switch tapped it: the switch flips.
constexpr float kTapSlop = 12;
// The chosen step's name, under each slider's track and clear of its knob
// (whose foot is at y 347).
constexpr float kStepNameY = 331;
// Each switch has a picture per state: its track shows what is on.
constexpr const char* kContrastOffPicture = "Setting_contrast_panel.png";
constexpr const char* kContrastOnPicture = "Setting_contrast_panel_on.png";
constexpr const char* kColourOffPicture = "Setting_colour_panel.png";
constexpr const char* kColourOnPicture = "Setting_colour_panel_on.png";
constexpr float kSpeedTrackX = 441, kSizeTrackX = 729;
// The frame (SettingScreen_popup.png, 560 high) hangs from the same top edge
// (y 627) as the shorter one did, so the children's controls keep their
// places; the extra height below the sliders holds the parents' row and OK.
constexpr float kPopupX = 506, kPopupY = 627 - 560 / 2.0f;
constexpr float kOkY = 163;
// The parents' row, between the sliders' step names and OK: its entries side
// by side, each in a slot of the Language button's size (200 x 76), the row
// centred in the popup. Entry 0 is "Play time", entry 1 "Language"; where the
// host offers a microphone, "Record my voice" takes slot 2 and the row
// re-centres: x 291, 506 and 721 at y 260.
constexpr float kParentsRowY = 260, kParentsPitch = 215;
// Where a host offers a microphone the row has a third entry.
int parentsEntries() { return engine::microphoneOffered() ? 3 : 2; }
float parentsSlotX(int slot) {
  return kPopupX + (static_cast<float>(slot) - static_cast<float>(parentsEntries() - 1) / 2.0f) *
                       kParentsPitch;
}

// Walks from the highest bound down, so the first match is the right row. On the size track with
// fx 1, x = 745 fails 770, passes 741 and gives "Very Large". The bounds are scaled by fx because
// x is a position on the real screen. The returned reference points into the constant tables and
// stays valid.
template <std::size_t N>
const SliderStep& stepAt(const std::array<SliderStep, N>& steps, float x, float fx) {
  for (const SliderStep& s : steps) {
    if (x >= s.chosenFrom * fx) return s;
  }
  return steps.back();
}

// The reverse lookup, from a stored value to its row. An empty result means the value is no step
// at all, such as kHeld or a setting never chosen; init, releaseHeld and close all rely on that to
// tell real choices apart.
template <std::size_t N>
std::optional<SliderStep> stepOf(const std::array<SliderStep, N>& steps, int value) {
  for (const SliderStep& s : steps) {
    if (s.value == value) return s;
  }
  return std::nullopt;
}

}  // namespace

const SliderStep& SettingScreen::speedStepAt(float x) {
  return stepAt(kSpeedSteps, x, designFactors().fx);
}
const SliderStep& SettingScreen::sizeStepAt(float x) {
  return stepAt(kSizeSteps, x, designFactors().fx);
}
std::optional<SliderStep> SettingScreen::speedStep(int value) {
  return stepOf(kSpeedSteps, value);
}
std::optional<SliderStep> SettingScreen::sizeStep(int value) {
  return stepOf(kSizeSteps, value);
}

engine::ScenePtr SettingScreen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<SettingScreen> SettingScreen::create() {
  return engine::makeNode<SettingScreen>();
}

bool SettingScreen::init() {
  if (!Layer::init()) return false;
  setName("SettingScreen");
  setBackKeyEnabled(true);
  setTouchEnabled(true);

  const DesignFactors f = designFactors();
  const engine::Vec2 centre(My_ScreenSize.width / 2.0f, My_ScreenSize.height / 2.0f);
  auto scaled = [&f](const std::shared_ptr<engine::Node>& node) { node->setScale(f.fx, f.fy); };

  if (isIphone5) {
    background_ = engine::Sprite::create("IPHONE_QZRD_BG1.png");
    background_->setPosition(centre);
    addChild(background_);
    setPosition(position().x + static_cast<float>(I5_Width), position().y);
  } else {
    background_ = engine::Sprite::create("QZRD_BG1.png");
    background_->setPosition(centre);
    scaled(background_);
    addChild(background_);
  }

  // Held to their tables: a stored 1 would read as a thumb already held.
  Contrast = settings::readContrastStep();
  Size1 = settings::readSize1Step();
  Speed = settings::readSpeedStep();

  auto snow = engine::ParticleSystem::create("New_Snow_Falling.plist");
  snow->setPosition(257.0f * f.fx, 768.0f * f.fy + static_cast<float>(I5_Height));
  snow->setScale(f.fm);
  addChild(snow);

  // Set once: moving the switch shows on the next play scene, not here.
  blackOverlay_ = engine::Sprite::create(isIphone5 ? "blackBG_iphone.png" : "blackBG_ipad.png");
  blackOverlay_->setPosition(centre);
  if (!isIphone5) scaled(blackOverlay_);
  blackOverlay_->setOpacity(Contrast == 2 ? 255 : 0);
  addChild(blackOverlay_, 2);

  popupGroup_ = engine::Layer::create();
  popupGroup_->setScale(0.0f);
  addChild(popupGroup_, 2);

  auto place = [&](const char* picture, float x, float y) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setPosition(x * f.fx, y * f.fy);
    scaled(sprite);
    popupGroup_->addChild(sprite);
    return sprite;
  };
  popupFrame_ = place("SettingScreen_popup.png", kPopupX, kPopupY);
  contrastPanel_ = place(Contrast == 2 ? kContrastOnPicture : kContrastOffPicture, 619, kContrastY);
  contrastThumb_ = place("Setting_Contrast_button.png", kContrastOff, kContrastY);
  if (Contrast == 2) contrastThumb_->setPositionX(kContrastOn * f.fx);
  if (Contrast == 3) contrastThumb_->setPositionX(kContrastOff * f.fx);
  speedTrack_ = place("Setting_panel_1.png", kSpeedTrackX, kSliderY);
  speedThumb_ = place("Setting_button_1.png", kSpeedLeft, kSliderY);
  if (auto s = speedStep(Speed)) speedThumb_->setPositionX(s->thumbX * f.fx);
  sizeTrack_ = place("Setting_panel_1.png", kSizeTrackX, kSliderY);
  sizeThumb_ = place("Setting_button_1.png", kSizeLeft, kSliderY);
  if (auto s = sizeStep(Size1)) sizeThumb_->setPositionX(s->thumbX * f.fx);
  okButton_ = place("Setting_OkBtn.png", kPopupX, kOkY);

  auto caption = [&](const char* text, float x, float y) {
    auto label = engine::Label::create(text, kFont, 33.0f);
    label->setColor(engine::Color3B{255, 0, 0});
    label->setPosition(x * f.fx, y * f.fy);
    scaled(label);
    popupGroup_->addChild(label);
    return label;
  };
  // A switch's caption ends just left of its knob, however long the words.
  auto switchCaption = [&](const char* text, float y) {
    auto label = caption(text, 0, y);
    label->setAnchorPoint({1.0f, 0.5f});
    label->setPositionX(kCaptionRight * f.fx);
    return label;
  };
  contrastCaption_ = switchCaption("High Contrast Mode", kContrastY + 5);
  speedCaption_ = caption("Speed", 272, 378);
  sizeCaption_ = caption("Size", 588, 378);
  colourCaption_ = switchCaption("Colour-Blind Mode", kColourY + 5);
  colourPanel_ = place(colourBlindBalloons() ? kColourOnPicture : kColourOffPicture, 619, kColourY);
  colourThumb_ = place("Setting_Contrast_button.png",
                       colourBlindBalloons() ? kColourOn : kColourOff, kColourY);

  playTimeRow_ = PlayTimeRow::addTo(*popupGroup_, {parentsSlotX(0), kParentsRowY});

  okLabel_ = engine::Label::create("OK!", kFont, 33.0f);
  const engine::Size okSize = okButton_->contentSize();
  okLabel_->setPosition(okSize.width / 2.0f, okSize.height / 2.0f);
  okButton_->addChild(okLabel_);

  // The chosen step of each slider, named under its track at all times.
  auto stepName = [&](float x) {
    auto label = engine::Label::create("", kFont, 25.0f);
    label->setColor(engine::Color3B{61, 35, 71});
    label->setPosition(x * f.fx, kStepNameY * f.fy);
    scaled(label);
    popupGroup_->addChild(label);
    return label;
  };
  speedName_ = stepName(kSpeedTrackX);
  sizeName_ = stepName(kSizeTrackX);
  showChosenSteps();

  valueBubble_ = engine::Sprite::create("Setting_text_button.png");
  valueBubble_->setPosition(kSpeedTrackX * f.fx, kBubbleY * f.fy);
  valueBubble_->setScale(1.3f * f.fx, 1.3f * f.fy);
  popupGroup_->addChild(valueBubble_);
  valueBubble_->setVisible(false);
  // The words sit in the bubble's round body, above its tip (the lowest
  // 16 units of the picture).
  const engine::Size bubbleSize = valueBubble_->contentSize();
  const engine::Size bodySize(bubbleSize.width - 12.0f, bubbleSize.height - 20.0f);
  valueLabel_ =
      engine::Label::create("Very Large", kFont, 25.0f, bodySize, engine::TextHAlignment::Center,
                            engine::TextVAlignment::Center);
  valueLabel_->setColor(engine::Color3B{0, 0, 0});
  valueLabel_->setPosition(bubbleSize.width / 2.0f, bubbleSize.height / 2.0f + 8.0f);
  valueBubble_->addChild(valueLabel_);
  language_.addTo(*popupGroup_, {parentsSlotX(1), kParentsRowY});

  recordVoice_ = addRecordVoiceButton(*popupGroup_, {parentsSlotX(2), kParentsRowY});

  popupGroup_->runAction(engine::ScaleTo::create(0.3f, 1.0f));
  return true;
}

// ---------------------------------------------------------------- touches

void SettingScreen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || closing_ || language_.popupOpen()) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  // The controls live in the popup group, which is still growing for the
  // first 0.3 s: test them in its space.
  const engine::Vec2 p = popupGroup_->convertToNodeSpace(touches.front().location);

  if (playTimeRow_ && playTimeRow_->tap(p)) return;
  if (contrastThumb_->boundingBox().containsPoint(p) ||
      contrastPanel_->boundingBox().containsPoint(p)) {
    engine::audio().playEffect(kTapSound);
    // What the switch showed, for a tap that flips it.
    contrastWasOn_ = Contrast == 2 || (Contrast != 3 && contrastThumb_->position().x >=
                                                            kContrastFrom * designFactors().fx);
    contrastFrom_ = touchPoint_;
    Contrast = kHeld;
  } else if (sizeThumb_->boundingBox().containsPoint(p)) {
    engine::audio().playEffect(kTapSound);
    Size1 = kHeld;
  } else if (speedThumb_->boundingBox().containsPoint(p)) {
    engine::audio().playEffect(kTapSound);
    Speed = kHeld;
  } else if (colourPanel_->boundingBox().containsPoint(p)) {
    flipColourBlind();
  } else if (tapRecordVoiceButton(recordVoice_, p)) {
    return;
  }

  if (okButton_->boundingBox().containsPoint(p)) close(true);
  else language_.pressed(p, *this);
}

void SettingScreen::flipColourBlind() {
  engine::audio().playEffect(kTapSound);
  const bool on = !colourBlindBalloons();
  settings::store(keys::ColourBlindBalloons, on);
  const DesignFactors f = designFactors();
  colourPanel_->setTexture(on ? kColourOnPicture : kColourOffPicture);
  colourThumb_->stopAllActions();
  colourThumb_->runAction(
      engine::MoveTo::create(0.1f, {(on ? kColourOn : kColourOff) * f.fx, kColourY * f.fy}));
}

void SettingScreen::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || language_.popupOpen()) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  const DesignFactors f = designFactors();
  const float x = touchPoint_.x;
  if (Contrast == kHeld) {
    if (x >= kContrastOff * f.fx && x <= kContrastOn * f.fx)
      contrastThumb_->setPosition(x, kContrastY * f.fy);
  } else if (Size1 == kHeld) {
    if (x >= kSizeLeft * f.fx && x <= kSizeRight * f.fx)
      sizeThumb_->setPosition(x, kSliderY * f.fy);
    // Every move postpones the bubble: it shows once the finger rests.
    unschedule("checkSizeSlider");
    scheduleOnce([this](float) { checkSizeSlider(); }, "checkSizeSlider", kBubblePause);
  } else if (Speed == kHeld) {
    if (x >= kSpeedLeft * f.fx && x <= kSpeedRight * f.fx)
      speedThumb_->setPosition(x, kSliderY * f.fy);
    unschedule("checkSpeedSlider");
    scheduleOnce([this](float) { checkSpeedSlider(); }, "checkSpeedSlider", kBubblePause);
  }
}

// The bubble stands at the step's fixed place rather than under the finger, and stays up until the
// touch ends or is cancelled.
void SettingScreen::showBubble(const SliderStep& step) {
  const DesignFactors f = designFactors();
  valueLabel_->setString(step.label);
  valueBubble_->setVisible(true);
  valueBubble_->setPosition(step.bubbleX * f.fx, kBubbleY * f.fy);
}

void SettingScreen::checkSpeedSlider() {
  showBubble(speedStepAt(touchPoint_.x));
}

void SettingScreen::checkSizeSlider() {
  showBubble(sizeStepAt(touchPoint_.x));
}

void SettingScreen::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || language_.popupOpen()) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  engine::logDebug("point(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint_.x),
              static_cast<double>(touchPoint_.y));
  valueBubble_->setVisible(false);
  const DesignFactors f = designFactors();
  const float x = touchPoint_.x;

  StoreKey<int> key{nullptr};
  int chosen = 0;
  if (Contrast == kHeld) {
    // A tap flips the switch; a drag chooses by where the finger lets go.
    const bool tapped = std::abs(touchPoint_.x - contrastFrom_.x) <= kTapSlop * f.fx &&
                        std::abs(touchPoint_.y - contrastFrom_.y) <= kTapSlop * f.fy;
    const bool on = tapped ? !contrastWasOn_ : x >= kContrastFrom * f.fx;
    contrastThumb_->stopAllActions();
    contrastThumb_->runAction(engine::MoveTo::create(
        0.1f, {(on ? kContrastOn : kContrastOff) * f.fx, kContrastY * f.fy}));
    contrastPanel_->setTexture(on ? kContrastOnPicture : kContrastOffPicture);
    chosen = on ? 2 : 3;
    Contrast = chosen;
    key = keys::Contrast;
  } else if (Size1 == kHeld) {
    unschedule("checkSizeSlider");
    const SliderStep& step = sizeStepAt(x);
    valueBubble_->setPosition(step.bubbleX * f.fx, kBubbleY * f.fy);
    float thumbX = sizeThumb_->position().x;
    if (step.value == 2 || step.value == 6) thumbX = step.thumbX * f.fx;
    sizeThumb_->setPosition(thumbX, kSliderY * f.fy);
    chosen = step.value;
    Size1 = chosen;
    key = keys::Size1;
  } else if (Speed == kHeld) {
    unschedule("checkSpeedSlider");
    const SliderStep& step = speedStepAt(x);
    valueBubble_->setPosition(step.bubbleX * f.fx, kBubbleY * f.fy);
    const engine::Vec2 at = speedThumb_->position();
    if (step.value == 2) {
      speedThumb_->setPosition(step.thumbX * f.fx, kSliderY * f.fy);
    } else if (step.value == 5) {
      speedThumb_->runAction(engine::MoveTo::create(0.1f, {at.x, kSliderY * f.fy}));
    }
    chosen = step.value;
    Speed = chosen;
    key = keys::Speed;
  } else {
    return;
  }

  auto& store = engine::SettingsStore::shared();
  store.flush();
  store.setIntegerForKey(key.name, chosen);
  store.flush();
  showChosenSteps();
}

void SettingScreen::showChosenSteps() {
  if (speedName_) {
    const auto s = speedStep(Speed);
    speedName_->setString(s ? s->label : "");
  }
  if (sizeName_) {
    const auto s = sizeStep(Size1);
    sizeName_->setString(s ? s->label : "");
  }
}

void SettingScreen::releaseHeld() {
  const DesignFactors f = designFactors();
  unschedule("checkSizeSlider");
  unschedule("checkSpeedSlider");
  valueBubble_->setVisible(false);
  if (Contrast == kHeld) {
    Contrast = settings::readContrastStep();
    contrastPanel_->setTexture(Contrast == 2 ? kContrastOnPicture : kContrastOffPicture);
    contrastThumb_->setPosition((Contrast == 2 ? kContrastOn : kContrastOff) * f.fx,
                                kContrastY * f.fy);
  } else if (Size1 == kHeld) {
    Size1 = settings::readSize1Step();
    const auto s = sizeStep(Size1);
    sizeThumb_->setPosition((s ? s->thumbX : kSizeLeft) * f.fx, kSliderY * f.fy);
  } else if (Speed == kHeld) {
    Speed = settings::readSpeedStep();
    const auto s = speedStep(Speed);
    speedThumb_->setPosition((s ? s->thumbX : kSpeedLeft) * f.fx, kSliderY * f.fy);
  }
  showChosenSteps();
}

void SettingScreen::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  (void)touches;
  releaseHeld();
}

void SettingScreen::onBackKey() {
  if (closing_ || language_.closePopup()) return;
  close(false);
}

// ---------------------------------------------------------------- closing

void SettingScreen::close(bool storeChoices) {
  // Set first, because the touch and back key handlers test it to keep the closing steps from
  // running twice.
  closing_ = true;
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  if (storeChoices) {
    // Only a step of the tables is ever stored: a control still held (1) or
    // a value never set keeps what the store has.
    auto& store = engine::SettingsStore::shared();
    store.flush();
    if (sizeStep(Size1)) store.setIntegerForKey(keys::Size1.name, Size1);
    store.flush();
    store.flush();
    if (speedStep(Speed)) store.setIntegerForKey(keys::Speed.name, Speed);
    store.flush();
  }
  engine::audio().playEffect(kTapSound);

  const float fm = designFactors().fm;
  okButton_->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.15f, 0.9f * fm), engine::ScaleTo::create(0.1f, fm)}));
  // The shrink waits 0.18 s so the button's press is seen first, and ends 0.33 s after the tap.
  popupGroup_->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.18f), engine::ScaleTo::create(0.15f, 0.0f)}));
  isSettingScreenOpen = false;
  scheduleOnce([this](float) { RedirectView(); }, "RedirectView", kRedirectAfter);
}

void SettingScreen::RedirectView() {
  Remove_From_Parent();
}

void SettingScreen::Remove_From_Parent() {
  auto& director = engine::Director::shared();
  // Go_123_Manage is left as it is: a scene whose hint the child has not
  // tapped yet comes back with it (and its countdown); one already counted
  // in starts at once.
  engine::ScenePtr fresh = makePlayModeScreen(Which_Level);
  director.popScene();
  if (fresh) {
    director.replaceScene(fresh);
    return;
  }
  // No scene for this mode: back to the old one, its panel usable again.
  engine::log("Settings: no scene for mode %d; back to the game", Which_Level);
  std::weak_ptr<SettingPanel>* panels[] = {&SettingNormal, &SettingNumber, &SettingAtoZ};
  for (auto* global : panels) {
    if (auto panel = global->lock()) panel->set_Share_btn_on();
    if (auto panel = global->lock()) {
      if (auto* t = panel->toggleButton()) t->setEnabled(true);
    }
  }
}

}  // namespace zeffolo
