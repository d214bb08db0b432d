#include "game/settings/setting_screen.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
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
constexpr float kContrastOff = 583, kContrastOn = 653, kContrastFrom = 615, kContrastY = 446;
constexpr float kBubbleY = 415;
// The colour-blind switch, in the free band of the popup above the contrast
// row (the popup's own controls stay where they are): a tap flips it.
constexpr float kColourOff = 583, kColourOn = 653, kColourY = 525;

template <std::size_t N>
const SliderStep& stepAt(const std::array<SliderStep, N>& steps, float x, float fx) {
  for (const SliderStep& s : steps) {
    if (x >= s.chosenFrom * fx) return s;
  }
  return steps.back();
}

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
  popupFrame_ = place("SettingScreen_popup.png", 506, 412);
  contrastPanel_ = place("Setting_contrast_panel.png", 619, 446);
  contrastThumb_ = place("Setting_Contrast_button.png", kContrastOff, 447);
  if (Contrast == 2) contrastThumb_->setPositionX(kContrastOn * f.fx);
  if (Contrast == 3) contrastThumb_->setPositionX(kContrastOff * f.fx);
  speedTrack_ = place("Setting_panel_1.png", 441, kSliderY);
  speedThumb_ = place("Setting_button_1.png", kSpeedLeft, kSliderY);
  if (auto s = speedStep(Speed)) speedThumb_->setPositionX(s->thumbX * f.fx);
  sizeTrack_ = place("Setting_panel_1.png", 729, kSliderY);
  sizeThumb_ = place("Setting_button_1.png", kSizeLeft, kSliderY);
  if (auto s = sizeStep(Size1)) sizeThumb_->setPositionX(s->thumbX * f.fx);
  okButton_ = place("Setting_OkBtn.png", 512, 274);

  auto caption = [&](const char* text, float x, float y) {
    auto label = engine::Label::create(text, kFont, 33.0f);
    label->setColor(engine::Color3B{255, 0, 0});
    label->setPosition(x * f.fx, y * f.fy);
    scaled(label);
    popupGroup_->addChild(label);
    return label;
  };
  contrastCaption_ = caption("High Contrast Mode", 379, 451);
  speedCaption_ = caption("Speed", 272, 378);
  sizeCaption_ = caption("Size", 588, 378);
  colourCaption_ = caption("Colour-Blind Mode", 379, 530);
  colourPanel_ = place("Setting_colour_panel.png", 619, kColourY);
  colourThumb_ = place("Setting_Contrast_button.png",
                       colourBlindBalloons() ? kColourOn : kColourOff, kColourY);

  okLabel_ = engine::Label::create("OK!", kFont, 33.0f);
  const engine::Size okSize = okButton_->contentSize();
  okLabel_->setPosition(okSize.width / 2.0f, okSize.height / 2.0f);
  okButton_->addChild(okLabel_);

  valueBubble_ = engine::Sprite::create("Setting_text_button.png");
  valueBubble_->setPosition(512.0f * f.fx, 274.0f * f.fy);
  valueBubble_->setScale(1.3f * f.fx, 1.3f * f.fy);
  popupGroup_->addChild(valueBubble_);
  valueBubble_->setVisible(false);
  const engine::Size bubbleSize = valueBubble_->contentSize();
  valueLabel_ =
      engine::Label::create("Very Large", kFont, 25.0f, bubbleSize, engine::TextHAlignment::Center,
                            engine::TextVAlignment::Center);
  valueLabel_->setColor(engine::Color3B{0, 0, 0});
  valueLabel_->setPosition(bubbleSize.width / 2.0f, bubbleSize.height / 2.0f);
  valueBubble_->addChild(valueLabel_);

  recordVoice_ = addRecordVoiceButton(*popupGroup_, {718.0f * f.fx, 274.0f * f.fy});

  popupGroup_->runAction(engine::ScaleTo::create(0.3f, 1.0f));
  return true;
}

// ---------------------------------------------------------------- touches

void SettingScreen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || closing_) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  // The controls live in the popup group, which is still growing for the
  // first 0.3 s: test them in its space.
  const engine::Vec2 p = popupGroup_->convertToNodeSpace(touches.front().location);

  if (contrastThumb_->boundingBox().containsPoint(p)) {
    engine::audio().playEffect(kTapSound);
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
}

void SettingScreen::flipColourBlind() {
  engine::audio().playEffect(kTapSound);
  const bool on = !colourBlindBalloons();
  settings::store(keys::ColourBlindBalloons, on);
  const DesignFactors f = designFactors();
  colourThumb_->stopAllActions();
  colourThumb_->runAction(
      engine::MoveTo::create(0.1f, {(on ? kColourOn : kColourOff) * f.fx, kColourY * f.fy}));
}

void SettingScreen::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (touches.empty()) return;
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
  if (touches.empty()) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  engine::log("point(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint_.x),
              static_cast<double>(touchPoint_.y));
  valueBubble_->setVisible(false);
  const DesignFactors f = designFactors();
  const float x = touchPoint_.x;

  StoreKey<int> key{nullptr};
  int chosen = 0;
  if (Contrast == kHeld) {
    const bool on = x >= kContrastFrom * f.fx;
    contrastThumb_->runAction(engine::MoveTo::create(
        0.1f, {(on ? kContrastOn : kContrastOff) * f.fx, kContrastY * f.fy}));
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
}

void SettingScreen::releaseHeld() {
  const DesignFactors f = designFactors();
  unschedule("checkSizeSlider");
  unschedule("checkSpeedSlider");
  valueBubble_->setVisible(false);
  if (Contrast == kHeld) {
    Contrast = settings::readContrastStep();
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
}

void SettingScreen::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  (void)touches;
  releaseHeld();
}

void SettingScreen::onBackKey() {
  if (closing_) return;
  close(false);
}

// ---------------------------------------------------------------- closing

void SettingScreen::close(bool storeChoices) {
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
  // A scene rebuilt here starts at once: its opening hint is not shown again.
  Go_123_Manage = false;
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
