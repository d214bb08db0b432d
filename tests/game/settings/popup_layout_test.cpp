// The settings popup reads at a glance: no control or caption lies on
// another, all of them stand inside the frame's dashed border, and every
// button's words stay on the button, with each label at its widest.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "game/core/play_time.h"
#include "game/settings/play_time_row.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

// A node's box in the popup group's space, wherever it hangs below it.
engine::Rect inGroup(engine::Node& node, engine::Node& group) {
  const engine::Rect b = node.boundingBox();
  engine::Node* parent = node.parent();
  const engine::Vec2 lo = group.convertToNodeSpace(parent->convertToWorldSpace(b.origin));
  const engine::Vec2 hi =
      group.convertToNodeSpace(parent->convertToWorldSpace({b.maxX(), b.maxY()}));
  return engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

struct Box {
  std::string name;
  engine::Rect rect;
  engine::Node* node = nullptr;
};

// What a parent sees in the popup: the frame's own children, and the
// children of a holder with no picture of its own (the play-time entry).
// Each box keeps the words drawn on it, to be checked against it.
void collect(engine::Node& node, engine::Node& group, engine::Node* skip, std::vector<Box>& out,
             std::vector<std::pair<Box, Box>>& words) {
  for (const auto& child : node.children()) {
    if (child.get() == skip || !child->isVisible()) continue;
    const engine::Rect r = inGroup(*child, group);
    if (r.isEmpty()) {
      collect(*child, group, skip, out, words);
      continue;
    }
    std::string name = child->name();
    if (auto* l = dynamic_cast<engine::Label*>(child.get())) {
      if (l->string().empty()) continue;
      name = "label \"" + l->string() + "\"";
    }
    if (name.empty() && dynamic_cast<engine::Sprite*>(child.get())) {
      auto* sprite = static_cast<engine::Sprite*>(child.get());
      name = sprite->texture() ? sprite->texture()->name() : "a picture";
    }
    const Box box{name.empty() ? "a node" : name, r, child.get()};
    for (const auto& inner : child->children()) {
      if (auto* l = dynamic_cast<engine::Label*>(inner.get()); l && !l->string().empty())
        words.push_back({box, {"\"" + l->string() + "\"", inGroup(*l, group), l}});
    }
    out.push_back(box);
  }
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
         inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

class PopupLayout : public SettingsFixture {};

TEST_F(PopupLayout, ControlsAndCaptionsStandApartInsideTheFrame) {
  struct Screen {
    int width, height;
  };
  for (const Screen s : {Screen{2048, 1536}, Screen{1136, 640}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_NE(enter(false, s.width, s.height), nullptr);
    director().replaceScene(SettingScreen::scene());
    advanceFrames(1);
    advance(0.4);
    auto popup = screen();
    ASSERT_NE(popup, nullptr);
    engine::Node& group = *popup->popupGroup();
    engine::Sprite& frame = *popup->popupFrame();
    // The dashed border of SettingScreen_popup.png: 30 units in from the
    // picture's sides and top, 36 from its foot (the shadow below).
    const engine::Rect f = inGroup(frame, group);
    const float sx = f.size.width / frame.contentSize().width;
    const float sy = f.size.height / frame.contentSize().height;
    const engine::Rect dashed(f.minX() + 30 * sx, f.minY() + 36 * sy, f.size.width - 60 * sx,
                              f.size.height - 66 * sy);

    // Each label at its widest: the longest step names and play-time limit.
    auto widen = [](engine::Label& label, const std::vector<std::string>& texts) {
      std::string widest;
      float width = -1.0f;
      for (const std::string& t : texts) {
        label.setString(t);
        if (label.contentSize().width > width) width = label.contentSize().width, widest = t;
      }
      label.setString(widest);
    };
    std::vector<std::string> speeds, sizes, limits;
    for (const float x : {386.0f, 417.0f, 461.0f, 495.0f})
      speeds.push_back(SettingScreen::speedStepAt(x).label);
    for (const float x : {675.0f, 701.0f, 728.0f, 758.0f, 784.0f})
      sizes.push_back(SettingScreen::sizeStepAt(x).label);
    for (const int m : kPlayTimeChoices) limits.push_back(PlayTimeRow::labelOf(m));
    ASSERT_NE(popup->playTimeRow(), nullptr);

    // As it opens (the speed's knob near the middle, the size's at the
    // right), then with the knobs at the ends nearest the other captions.
    for (const bool dragged : {false, true}) {
      SCOPED_TRACE(dragged ? "knobs dragged to Fast and Tiny" : "as it opens");
      if (dragged) {
        drag(group.convertToWorldSpace(popup->speedThumb()->position()), {600.0f, 373.0f});
        drag(group.convertToWorldSpace(popup->sizeThumb()->position()), {600.0f, 373.0f});
        advance(0.3);
        ASSERT_EQ(popup->speedThumb()->position().x, 495.0f);
        ASSERT_EQ(popup->sizeThumb()->position().x, 675.0f);
      }
      widen(*popup->speedName(), speeds);
      widen(*popup->sizeName(), sizes);
      widen(*popup->playTimeRow()->value(), limits);

      std::vector<Box> boxes;
      std::vector<std::pair<Box, Box>> words;
      collect(group, group, &frame, boxes, words);
      ASSERT_GE(boxes.size(), 17u) << "the switches, sliders, their captions and names, the "
                                      "parents' entries and OK";
      // A knob rides on its track (the box under the knob's centre); every
      // other pair keeps apart.
      const std::vector<engine::Node*> knobs = {popup->contrastThumb(), popup->colourThumb(),
                                                popup->speedThumb(), popup->sizeThumb()};
      auto rides = [&](const Box& knob, const Box& track) {
        return std::find(knobs.begin(), knobs.end(), knob.node) != knobs.end() &&
               track.rect.containsPoint({knob.rect.midX(), knob.rect.midY()});
      };
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(inside(boxes[i].rect, dashed)) << boxes[i].name << " crosses the border";
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
          if (rides(boxes[i], boxes[j]) || rides(boxes[j], boxes[i])) continue;
          EXPECT_FALSE(boxes[i].rect.intersects(boxes[j].rect))
              << boxes[i].name << " on " << boxes[j].name;
        }
      }
      for (const auto& [button, label] : words)
        EXPECT_TRUE(inside(label.rect, button.rect)) << label.name << " runs off " << button.name;
    }
  }
}

}  // namespace
}  // namespace zeffolo::testing
