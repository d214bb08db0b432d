// The desktop's way out, over the main screen: "Leave Zeffolo?" with a big
// Yes and a big No on a bright rounded card, the screen dimmed behind it.
// Yes writes the settings to disk and asks the host to stop; No closes the
// card. A button acts when the finger lifts on it, so a tap that lands on
// the card never reaches the screen underneath as a new press.
//
// The screen that shows the card routes its Back key here (Back again is
// No) and ignores its own touches while the card is open: every layer sees
// every touch.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/node.h"

namespace zeffolo {

class LeaveBox : public engine::Layer {
 public:
  static std::shared_ptr<LeaveBox> create();
  bool init() override;

  // No: the card leaves the screen.
  void close();
  // Yes: flush the store, then ask the host to stop.
  void leave();

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onTouchesCancelled(const std::vector<engine::Touch>& touches) override;

  // For tests; owned by the node tree.
  engine::Node* yesButton() const { return yes_.get(); }
  engine::Node* noButton() const { return no_.get(); }
  engine::Node* card() const { return card_.get(); }

  static constexpr const char* kQuestion = "Leave Zeffolo?";
  static constexpr const char* kYes = "Yes";
  static constexpr const char* kNo = "No";
  static constexpr const char* kFont = "Comfortaa-Bold.ttf";
  static constexpr const char* kButtonSound = "Other button.mp3";
  // Above everything a screen adds (its particles sit at 100).
  static constexpr int kZOrder = 1000000;

 private:
  std::shared_ptr<engine::Node> buttonAt(engine::Vec2 point) const;

  std::shared_ptr<engine::Node> card_;
  std::shared_ptr<engine::Node> yes_;
  std::shared_ptr<engine::Node> no_;
  std::shared_ptr<engine::Node> pressed_;
};

}  // namespace zeffolo
