// The night screen a child reaches when the day's play time is up: the
// night sky, the sun asleep on the hills, stars. Nothing on it is a button
// for a child: a tap makes the stars near it twinkle, nothing else. Only a
// grown-up gets past it: Back, or one finger resting on the screen, brings
// the grown-up gate (its 3 s hold), and behind the gate a card offers
// kMorePlayMinutes more play (back to the game the child was in) or leaving
// the game. Calm mode makes the twinkles slower and softer; high contrast
// puts the stars and the sun on black.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"

namespace zeffolo {

class RestScreen : public engine::Layer {
 public:
  static constexpr int kStars = 14;
  // A finger resting this long (seconds) anywhere asks for the gate; a
  // child's tap is far shorter, and the gate still needs its own hold.
  static constexpr float kRestingFingerSeconds = 2.0f;
  // The grown-ups' card closes by itself after this long untouched.
  static constexpr float kCardIdleSeconds = 20.0f;

  static engine::ScenePtr scene();
  static std::shared_ptr<RestScreen> create();
  bool init() override;
  void update(float dt) override;

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  // For tests and screenshots; owned by the tree.
  engine::SkeletonNode* sun() const { return sun_.get(); }
  const std::vector<std::shared_ptr<engine::Label>>& stars() const { return stars_; }
  engine::Node* card() const { return card_.get(); }
  engine::Node* moreButton() const { return more_.get(); }
  engine::Node* leaveButton() const { return leave_.get(); }
  // How many twinkles taps have started.
  int twinkles() const { return twinkles_; }

  // The grown-ups' choices, as the card's buttons run them.
  void playMore();
  void leaveGame();

 private:
  void askGrownUp();
  void showCard();
  void closeCard();
  void twinkleNear(engine::Vec2 point);
  void addSleepingSun();
  void addStars();
  void addSnores();

  std::shared_ptr<engine::Sprite> sky_;
  std::shared_ptr<engine::SkeletonNode> sun_;
  std::vector<std::shared_ptr<engine::Label>> stars_;
  std::shared_ptr<engine::Node> card_;
  std::shared_ptr<engine::Node> more_;
  std::shared_ptr<engine::Node> leave_;
  std::shared_ptr<engine::Node> pressed_;
  engine::Vec2 fingerAt_;
  float fingerSeconds_ = 0.0f;
  float cardIdle_ = 0.0f;
  bool fingerDown_ = false;
  bool leaving_ = false;
  int twinkles_ = 0;
};

}  // namespace zeffolo
