// The settings popup's "Language" row: a button that opens the language
// popup over the settings screen, for a parent on any host (a tablet's page
// has no L key). It stands behind the grown-up gate: when the gate guards
// the whole settings screen the parent has passed it already; otherwise the
// button asks for it. The popup places it in the parents' row.
#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace zeffolo {

class LanguageButton {
 public:
  static constexpr const char* kText = "Language";
  static constexpr int kPopupZOrder = 10;  // over the popup group (2)

  // Adds the button to `group` (the popup's controls), centred at `at` in
  // design units.
  void addTo(engine::Layer& group, engine::Vec2 at);
  // A press at `p` (in the group's space): true when it was on the button,
  // which then opens the popup over `screen` behind the gate.
  bool pressed(engine::Vec2 p, engine::Layer& screen);
  // The popup opened from here is up (the screen behind takes no touches).
  bool popupOpen() const;
  // Back while the popup is up puts it away; false when none is up.
  bool closePopup();

  engine::Node* button() const { return button_.get(); }

 private:
  std::shared_ptr<engine::Node> button_;
  std::weak_ptr<engine::Node> popup_;
};

}  // namespace zeffolo
