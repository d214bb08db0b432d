// The parents' "Play time" entry of the settings popup: a pill with its
// caption on the upper line and the day's limit ("Off", "5 min", ...
// "30 min") on the lower. A tap on the pill steps to the next choice and
// stores it at once. The row stands behind
// the grown-up gate: when the popup itself did not come through the gate,
// the first tap asks for it (whatever the gate's switch says: the limit is
// what a child would most like to undo), and once a grown-up has opened it
// the row answers at once for the rest of the visit.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace zeffolo {

class PlayTimeRow : public engine::Node {
 public:
  // The entry in `popup` (the popup's group, whose space is the design's),
  // its pill's centre at `pillAt` in design units.
  static std::shared_ptr<PlayTimeRow> addTo(engine::Node& popup, engine::Vec2 pillAt);

  // A touch began at `p` in the popup's space: true when it was the row's.
  bool tap(engine::Vec2 p);

  // "Off" or "N min".
  static std::string labelOf(int minutes);

  engine::Node* pill() const { return pill_.get(); }
  engine::Label* value() const { return value_.get(); }
  engine::Label* caption() const { return caption_.get(); }

 private:
  void step();
  void show();

  std::shared_ptr<engine::Label> caption_;
  std::shared_ptr<engine::Node> pill_;
  std::shared_ptr<engine::Label> value_;
  bool unlocked_ = false;
};

}  // namespace zeffolo
