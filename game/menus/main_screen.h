// The title screen: a sky with drifting clouds, a title of letter pictures
// that drop and bounce in, two children (each with a shadow copy) rising from
// below, and the play, music and sound-effect buttons. Tapping the title says
// the game's name. Touches start 4.5 s after creation, when the intro is over.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/overlays/leave_box.h"

namespace zeffolo {

class Main_Screen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<Main_Screen> create();
  bool init() override;

  // Replaces the running scene with a new level screen through a 1.5 s fade.
  void play();
  void setTouch();
  void setFlag();
  void Multi_Variable_False();
  void ShowCustPopup();
  void show_default_cust_popup();
  void startVocal();
  void randomExpression();
  void Create_Cloud();
  // Opens the language popup, as its button would: a parent's way in (the
  // desktop's L key), since the button is out of a child's reach. Only once
  // the screen takes touches and while no popup is open; true if it opened.
  bool openLanguagePopup();
  bool canOpenLanguagePopup() const;
  // Menu form of the vertical scale, every frame.
  void ScaleMyView();
  // The current vertical scale at once (at creation).
  void ScaleMyView_Init();

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  // The nodes, for tests; all are owned by the node tree.
  engine::Layer* skyLayer() const { return skyLayer_.get(); }
  engine::Sprite* playButton() const { return playButton_.get(); }
  engine::Sprite* musicButton() const { return musicButton_.get(); }
  engine::Sprite* effectsButton() const { return effectsButton_.get(); }
  engine::Sprite* languageButton() const { return languageButton_.get(); }
  engine::Sprite* background() const { return background_.get(); }
  engine::SkeletonNode* boy() const { return boy_.get(); }
  engine::SkeletonNode* girl() const { return girl_.get(); }
  engine::SkeletonNode* shadowBoy() const { return shadowBoy_.get(); }
  engine::SkeletonNode* shadowGirl() const { return shadowGirl_.get(); }
  engine::Sprite* titleLetter(int index) const {
    return titleLetters_.at(static_cast<std::size_t>(index)).get();
  }
  bool titleLocked() const { return titleTapLock_; }
  // The desktop's "Leave Zeffolo?" card while it is open, else null.
  std::shared_ptr<LeaveBox> leaveBox() const {
    auto box = leaveBox_.lock();
    return box && box->parent() != nullptr ? box : nullptr;
  }
  engine::Vec2 touchPoint() const { return touchPoint_; }

  static constexpr float kTouchesAfter = 4.5f;  // seconds after creation
  static constexpr float kTitleLockSeconds = 2.5f;
  static constexpr float kFadeSeconds = 1.5f;
  static constexpr const char* kMusic = "MAIN SCREEN MUSIC .mp3";
  static constexpr const char* kVocal = "ZEFFOLO.mp3";
  static constexpr const char* kButtonSound = "Other button.mp3";
  static constexpr const char* kPlaySound = "particle 1.mp3";
  static constexpr int kLanguagePopupZOrder = 500000;

 private:
  void addButtons();
  void startMusic();
  void addSky();
  void addTitle();
  void addChildren();
  void MultiLanguage_Action();
  bool touchTitle(engine::Vec2 worldPoint);
  // Without a Java side Back opens the leave card, and Back again closes it.
  void toggleLeaveBox();

  // Owned by the layer's node tree. None of these leaves the tree before the
  // screen does, so plain members are safe; a node that could (a bird, a
  // particle system, a popup) would be held as a weak_ptr.
  std::shared_ptr<engine::Sprite> background_;
  std::shared_ptr<engine::Layer> skyLayer_;
  std::array<std::shared_ptr<engine::Sprite>, 3> skySprites_{};
  std::array<std::shared_ptr<engine::Sprite>, 7> titleLetters_{};
  std::array<engine::Vec2, 7> titleTargets_{};
  std::array<std::shared_ptr<engine::Sprite>, 3> funLetters_{};
  std::array<engine::Vec2, 3> funTargets_{};
  std::shared_ptr<engine::Sprite> pop_;
  std::shared_ptr<engine::Sprite> rays_;
  std::shared_ptr<engine::Sprite> playButton_;
  std::shared_ptr<engine::Sprite> musicButton_;
  std::shared_ptr<engine::Sprite> effectsButton_;
  std::shared_ptr<engine::Sprite> languageButton_;
  std::shared_ptr<engine::SkeletonNode> boy_;
  std::shared_ptr<engine::SkeletonNode> girl_;
  std::shared_ptr<engine::SkeletonNode> shadowBoy_;
  std::shared_ptr<engine::SkeletonNode> shadowGirl_;
  std::weak_ptr<LeaveBox> leaveBox_;  // owned by the scene while open
  engine::Vec2 touchPoint_;
  bool titleTapLock_ = false;
};

}  // namespace zeffolo
