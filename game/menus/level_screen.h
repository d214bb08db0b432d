// The screen that chooses the play mode: three big balloons (free play,
// numbers, alphabet) rise and bob in a snowy sky; a home button goes back to
// the title. Touches and the Back key start 3.5 s after creation.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace zeffolo {

class Level_Screen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<Level_Screen> create();
  bool init() override;

  void start_touch();
  void AddDisplay();
  void Create_Cloud();
  void Create_Ballon_level();
  void level_idle_effect();
  // Menu form of the vertical scale, every frame.
  void ScaleMyView();

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  // The nodes, for tests (null before they are created); owned by the tree.
  engine::Sprite* balloon(int mode) const {
    return balloons_.at(static_cast<std::size_t>(mode - 1)).get();
  }
  engine::Sprite* hitArea(int mode) const {
    return hitAreas_.at(static_cast<std::size_t>(mode - 1)).get();
  }
  engine::Sprite* homeButton() const { return homeButton_.get(); }
  engine::Sprite* languageButton() const { return languageButton_.get(); }
  engine::Sprite* background() const { return background_.get(); }

  static constexpr float kTouchesAfter = 3.5f;  // seconds after creation
  static constexpr float kModeFadeSeconds = 1.0f;
  static constexpr float kHomeFadeSeconds = 1.5f;
  static constexpr float kBackFadeSeconds = 1.0f;
  static constexpr const char* kMusic = "LEVEL  SCREEN MUSIC .mp3";
  static constexpr const char* kButtonSound = "Other button.mp3";
  static constexpr int kLanguagePopupZOrder = 100;

  // Adds a language popup over the screen, kept in `lvl_language`.
  void openLanguagePopup();

 private:
  void chooseMode(int mode);

  // Owned by the layer's node tree. None of these leaves the tree before the
  // screen does, so plain members are safe; a node that could (a bird, a
  // particle system, a popup) would be held as a weak_ptr.
  std::shared_ptr<engine::Sprite> background_;
  std::array<std::shared_ptr<engine::Sprite>, 3> balloons_{};
  std::array<std::shared_ptr<engine::Sprite>, 3> hitAreas_{};
  std::shared_ptr<engine::Sprite> homeButton_;
  std::shared_ptr<engine::Sprite> languageButton_;
  engine::Vec2 touchPoint_;                      // layer space
  std::array<engine::Vec2, 3> balloonPoints_{};  // the same point in each balloon's space
};

}  // namespace zeffolo
