// The settings popup a parent opens over a play scene: balloon speed (four
// steps), balloon size (five steps) and the high-contrast switch, and above
// them the colour-blind-safe balloons' switch. OK stores the choices; OK or
// Back throws the old play scene away and starts a fresh one of the same
// mode, so the new values count at once.
//
// While a thumb is held its global (Speed, Size1 or Contrast) holds 1, which
// is never a setting; only the steps of the tables below are ever stored.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/settings/language_button.h"

namespace zeffolo {

class PlayTimeRow;

// One step of a slider: its stored value, its label, where the thumb stands
// for it, where the value bubble stands, and the lowest finger x (design
// units) that chooses it on release.
struct SliderStep {
  int value;
  const char* label;
  float thumbX;
  float bubbleX;
  float chosenFrom;
};

class SettingScreen : public engine::Layer {
 public:
  // The held marker: a finger is on that control's thumb.
  static constexpr int kHeld = 1;
  static constexpr float kBubblePause = 0.1f;  // seconds of stillness before the bubble
  static constexpr float kRedirectAfter = 0.4f;

  static engine::ScenePtr scene();
  static std::shared_ptr<SettingScreen> create();
  bool init() override;

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  void checkSpeedSlider();
  void checkSizeSlider();
  void RedirectView();
  void Remove_From_Parent();

  // The step a release at design x chooses (x in the layer's own units).
  static const SliderStep& speedStepAt(float x);
  static const SliderStep& sizeStepAt(float x);
  // The step of a stored value, or none for a value outside the table.
  static std::optional<SliderStep> speedStep(int value);
  static std::optional<SliderStep> sizeStep(int value);

  // For tests and screenshots; owned by the tree.
  engine::Sprite* speedThumb() const { return speedThumb_.get(); }
  engine::Sprite* sizeThumb() const { return sizeThumb_.get(); }
  engine::Sprite* contrastThumb() const { return contrastThumb_.get(); }
  // The colour-blind-safe balloons' switch: a tap on it flips the stored
  // setting, at once.
  engine::Sprite* colourSwitch() const { return colourPanel_.get(); }
  engine::Sprite* colourThumb() const { return colourThumb_.get(); }
  const LanguageButton& languageButton() const { return language_; }
  engine::Sprite* okButton() const { return okButton_.get(); }
  engine::Sprite* popupFrame() const { return popupFrame_.get(); }
  engine::Sprite* valueBubble() const { return valueBubble_.get(); }
  engine::Label* valueLabel() const { return valueLabel_.get(); }
  engine::Label* speedName() const { return speedName_.get(); }
  engine::Label* sizeName() const { return sizeName_.get(); }
  engine::Sprite* contrastSwitch() const { return contrastPanel_.get(); }
  engine::Sprite* blackOverlay() const { return blackOverlay_.get(); }
  engine::Layer* popupGroup() const { return popupGroup_.get(); }
  engine::Node* recordVoiceButton() const { return recordVoice_.get(); }
  bool isClosing() const { return closing_; }
  PlayTimeRow* playTimeRow() const { return playTimeRow_.get(); }

 private:
  void close(bool storeChoices);
  void showBubble(const SliderStep& step);
  // A finger lost to the system: the held control lets go and shows what
  // the store holds again.
  void releaseHeld();
  void flipColourBlind();
  // The names under the sliders follow the stored steps.
  void showChosenSteps();

  std::shared_ptr<engine::Sprite> background_;
  std::shared_ptr<engine::Sprite> popupFrame_;
  std::shared_ptr<engine::Sprite> blackOverlay_;
  std::shared_ptr<engine::Label> contrastCaption_;
  std::shared_ptr<engine::Label> speedCaption_;
  std::shared_ptr<engine::Label> sizeCaption_;
  std::shared_ptr<engine::Label> okLabel_;
  LanguageButton language_;  // in the parents' row (language_button.h)
  std::shared_ptr<engine::Sprite> contrastPanel_;
  std::shared_ptr<engine::Sprite> contrastThumb_;
  std::shared_ptr<engine::Sprite> speedTrack_;
  std::shared_ptr<engine::Sprite> speedThumb_;
  std::shared_ptr<engine::Sprite> sizeTrack_;
  std::shared_ptr<engine::Sprite> sizeThumb_;
  std::shared_ptr<engine::Sprite> okButton_;
  std::shared_ptr<engine::Label> colourCaption_;
  std::shared_ptr<engine::Sprite> colourPanel_;
  std::shared_ptr<engine::Sprite> colourThumb_;
  std::shared_ptr<engine::Layer> popupGroup_;
  std::shared_ptr<engine::Label> valueLabel_;
  std::shared_ptr<engine::Sprite> valueBubble_;
  // The name of the chosen step under each slider.
  std::shared_ptr<engine::Label> speedName_;
  std::shared_ptr<engine::Label> sizeName_;
  // The parents' "Play time" entry (play_time_row.h), first in their row.
  std::shared_ptr<PlayTimeRow> playTimeRow_;
  std::shared_ptr<engine::Node> recordVoice_;  // "Record my voice", where offered
  engine::Vec2 touchPoint_;
  // Where a finger came down on the contrast switch, and whether it was on.
  engine::Vec2 contrastFrom_;
  bool contrastWasOn_ = false;
  bool closing_ = false;
};

}  // namespace zeffolo
