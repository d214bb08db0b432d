// A gate in front of what a small child must not do by accident: leave the
// game, share a picture, and (when a parent asks for it) change settings.
// It opens only to one finger held still on its button for three seconds
// while a ring fills; lifting early, or sliding the finger, empties the ring
// (a toddler's swipe across the middle of the screen is no hold), and a tap
// too short to count says "Ask a grown-up". On a desktop keyboard, Shift held with the Back key
// does the same. While the gate is up the game behind it takes no input,
// and Back (or ten seconds without a hold) closes it, so no child is stuck.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace engine {
class Label;
}

namespace zeffolo {

class GrownUpGate : public engine::Layer {
 public:
  static constexpr float kHoldSeconds = 3.0f;
  static constexpr float kIdleCloseSeconds = 10.0f;
  static constexpr int kRingDots = 24;
  // The ring is drawn with this many overlapping beads, so it fills
  // smoothly (kRingDots counts its steps for the ear and the tests).
  static constexpr int kRingBeads = 96;
  static constexpr int kZOrder = 900000;
  // How far the holding finger may stray, in design points: from where it
  // went down (a held finger rocks a little), and past the button's rim.
  static constexpr float kStillSlop = 12.0f;
  static constexpr float kRimSlop = 10.0f;
  static constexpr const char* kAskVoice = "ASK A GROWN UP.mp3";

  // Whether the gate stands in front of leaving and sharing: the stored
  // choice, or, never chosen, the host's default (on, except under the
  // Java side, which shows its own exit dialog).
  static bool isOn();
  // Whether it also stands in front of the settings screen.
  static bool guardsSettings();

  // Runs `action` at once when the gate is off, and returns true. Otherwise
  // puts the gate over the running scene (once: a second call while one is
  // up does nothing) and returns false; `action` runs when a grown-up opens it.
  static bool guard(std::function<void()> action);
  // As guard, but the gate stands whatever the switch says: for what a
  // parent set up against the child (the end of the day's play time), which
  // the switch being off must not open to a tap.
  static bool require(std::function<void()> action);
  // The gate over the running scene, or null.
  static std::shared_ptr<GrownUpGate> current();

  // The desktop's Shift + Back: held down fills the ring like a finger.
  static void setKeyHeld(bool down);
  static bool keyHeld();

  bool init() override;
  void update(float dt) override;
  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;
  void onExit() override;

  // 0 (empty) to 1 (open).
  float progress() const { return held_ / kHoldSeconds; }
  // Whether the ring is filling: a still finger on the button, or the keys.
  bool isHolding() const { return (fingerDown_ && fingerStill_) || keyHeld(); }
  engine::Sprite* button() const { return button_.get(); }
  // The glow behind the button while it is pressed, and the words that ask
  // for a longer hold after a short one.
  engine::Sprite* glow() const { return glow_.get(); }
  engine::Label* title() const { return title_.get(); }
  // Beads of the ring lit now, 0 to kRingBeads.
  int litBeads() const;
  int litDots() const;
  // Closes the gate without running its action.
  void close();

 private:
  void setAction(std::function<void()> action) { action_ = std::move(action); }
  void holdOthers();
  void releaseOthers();
  void pass();
  void showRing();
  // The press, seen at once: the button sinks and glows while held.
  void showPressed(bool down);
  // A lift too early: the button shakes and the words ask, in gold, for a
  // longer hold, so the answer shows with the sound off too.
  void showTooShort();
  // Inside the button's circle, widened by `slop` design points.
  bool onButton(engine::Vec2 worldPoint, float slop = 0.0f);

  std::function<void()> action_;
  std::vector<std::weak_ptr<engine::Node>> paused_;
  std::shared_ptr<engine::Sprite> button_;
  std::array<std::shared_ptr<engine::Sprite>, kRingBeads> beads_{};
  std::shared_ptr<engine::Sprite> glow_;
  std::shared_ptr<engine::Label> title_;
  bool shownPressed_ = false;
  float held_ = 0.0f;
  float fingerSeconds_ = 0.0f;
  float idle_ = 0.0f;
  bool fingerDown_ = false;
  // The finger has stayed on the button near where it went down. Once it
  // strays, it no longer counts until it is lifted and put down again.
  bool fingerStill_ = false;
  engine::Vec2 fingerStart_;
  bool done_ = false;
};

}  // namespace zeffolo
