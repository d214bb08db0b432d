// Free play: eight colour balloons with faces rise for ever in their lanes,
// one object balloon at a time carries a picture, and the child pops what it
// catches. Every fifth colour pop releases a bird, every fifth plain pop
// earns a praise vocal. The sky, the sun, the hint and the countdown are the
// shared play-scene elements of PlayScene.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/play/play_scene.h"

namespace zeffolo {

class Normal_View : public PlayScene {
 public:
  static constexpr int kBalloons = 8;
  // With colour-blind-safe balloons a pop names the colour; praise due on
  // the same pop waits this long, until the word is over.
  static constexpr float kColourWordSeconds = 1.0f;

  static engine::ScenePtr scene();
  static std::shared_ptr<Normal_View> create();

  Normal_View();
  bool init() override;
  // Keeps each face on its balloon's bone.
  void update(float dt) override;
  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  void StartGame() override;
  // Its colour balloons leave the sky too when play time is up.
  void forEachBalloon(const std::function<void(engine::Node&)>& visit) override;

  // Free play's sky runs nothing that outlives the scene.
  engine::Node* panelBackground() override { return nullptr; }

  // Flight loops of the colour balloons 1-8 (each restarts itself).
  void BallonMove(int n);
  void Ballon1_Move() { BallonMove(1); }
  void Ballon2_Move() { BallonMove(2); }
  void Ballon3_Move() { BallonMove(3); }
  void Ballon4_Move() { BallonMove(4); }
  void Ballon5_Move() { BallonMove(5); }
  void Ballon6_Move() { BallonMove(6); }
  void Ballon7_Move() { BallonMove(7); }
  void Ballon8_Move() { BallonMove(8); }
  // Chooses the next object balloon and its picture and sends it up.
  void Items_Ballon_RunAction();

  // Lane x of colour balloon n and its normal scale.
  static float laneX(int n);
  engine::Vec2 normalScale() const;

  // Read access for tests and screenshots; n is 1-8.
  engine::SkeletonNode* balloon(int n) const { return balloons_.at(idx(n)).get(); }
  engine::SkeletonNode* balloonFace(int n) const { return faces_.at(idx(n)).get(); }
  engine::SkeletonNode* balloonString(int n) const { return strings_.at(idx(n)).get(); }
  int objectNumber() const { return objectNumber_; }
  int birdCounter() const { return birdCounter_; }
  int appreciationCounter() const { return appreciationCounter_; }

 private:
  static std::size_t idx(int n) { return static_cast<std::size_t>(n - 1); }
  // Balloons fly, the sun and the sky come alive, faces follow their bones.
  void startPlaying();
  void popBalloon(int n);
  void popObjectBalloon();

  std::array<std::shared_ptr<engine::SkeletonNode>, kBalloons> balloons_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kBalloons> strings_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kBalloons> faces_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kBalloons> objectStrings_;
  int birdCounter_ = 0;
  int appreciationCounter_ = 0;
};

}  // namespace zeffolo
