// The parents' controls read at a glance: each switch's track shows the
// state it is in and a tap flips it, its caption stops short of its knob,
// each slider names its chosen step at all times, and the value bubble holds
// its words and keeps off the captions.
#include "engine/scene/label.h"
#include "game/core/settings.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

class Switches : public SettingsFixture {
 protected:
  static std::string picture(engine::Sprite& s) { return s.texture() ? s.texture()->name() : ""; }
};

TEST_F(Switches, ATapFlipsEachSwitchAndItsTrackShowsTheState) {
  struct Case {
    const char* name;
    engine::Sprite* (SettingScreen::*track)() const;
    engine::Sprite* (SettingScreen::*knob)() const;
    bool (*stored)();
    const char* offPicture;
    const char* onPicture;
  };
  const Case cases[] = {
      {"high contrast", &SettingScreen::contrastSwitch, &SettingScreen::contrastThumb,
       [] { return settings::read(keys::Contrast) == 2; }, "Setting_contrast_panel.png",
       "Setting_contrast_panel_on.png"},
      {"colour-blind", &SettingScreen::colourSwitch, &SettingScreen::colourThumb,
       [] { return settings::read(keys::ColourBlindBalloons); }, "Setting_colour_panel.png",
       "Setting_colour_panel_on.png"},
  };
  enter(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto popup = showPopup();
    ASSERT_NE(popup, nullptr);
    engine::Sprite& track = *((*popup).*c.track)();
    engine::Sprite& knob = *((*popup).*c.knob)();
    ASSERT_FALSE(c.stored());
    EXPECT_EQ(picture(track), c.offPicture);
    const float off = knob.position().x;
    // Taps on the track's free end, then on the knob itself: each one flips.
    const engine::Rect box = track.boundingBox();
    tap(box.maxX() - 15.0f, box.midY());
    advance(0.2);
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(picture(track), c.onPicture);
    EXPECT_FLOAT_EQ(knob.position().x, off + 70.0f);
    const engine::Vec2 k = knob.position();
    tap(k.x, k.y);
    advance(0.2);
    EXPECT_FALSE(c.stored());
    EXPECT_EQ(picture(track), c.offPicture);
    EXPECT_FLOAT_EQ(knob.position().x, off);
    // And the popup opens showing what is stored.
    tap(box.minX() + 15.0f, box.midY());
    advance(0.2);
    ASSERT_TRUE(c.stored());
    popup = showPopup();
    EXPECT_EQ(picture(*((*popup).*c.track)()), c.onPicture);
    EXPECT_FLOAT_EQ(((*popup).*c.knob)()->position().x, off + 70.0f);
    // Back to off for the next case.
    const engine::Vec2 on = ((*popup).*c.knob)()->position();
    tap(on.x, on.y);
    advance(0.2);
    ASSERT_FALSE(c.stored());
  }
}

TEST_F(Switches, ADragStillChoosesByWhereTheFingerLetsGo) {
  enter(false);
  auto popup = showPopup();
  const engine::Vec2 at = popup->contrastThumb()->position();
  // Dragged right past the middle: on; dragged a little, back short of it: off.
  drag(at, {at.x + 60.0f, at.y});
  EXPECT_EQ(settings::read(keys::Contrast), 2);
  const engine::Vec2 now = popup->contrastThumb()->position();
  drag(now, {now.x - 20.0f, now.y});
  advance(0.2);
  EXPECT_EQ(settings::read(keys::Contrast), 2);
  const engine::Vec2 again = popup->contrastThumb()->position();
  drag(again, {again.x - 60.0f, again.y});
  EXPECT_EQ(settings::read(keys::Contrast), 3);
}

TEST_F(Switches, CaptionsStopShortOfTheirKnobsAndTheBubbleHoldsItsWords) {
  enter(false);
  auto popup = showPopup();
  auto* group = popup->popupGroup();
  std::vector<engine::Label*> captions;
  for (const auto& child : group->children()) {
    if (auto* l = dynamic_cast<engine::Label*>(child.get())) captions.push_back(l);
  }
  auto captionOf = [&](const std::string& text) -> engine::Label* {
    for (auto* l : captions)
      if (l->string() == text) return l;
    return nullptr;
  };
  for (auto [text, knob] : {std::pair{"High Contrast Mode", popup->contrastThumb()},
                            std::pair{"Colour-Blind Mode", popup->colourThumb()}}) {
    engine::Label* caption = captionOf(text);
    ASSERT_NE(caption, nullptr) << text;
    EXPECT_LT(caption->boundingBox().maxX(), knob->boundingBox().minX()) << text;
    EXPECT_GT(caption->boundingBox().minX(), popup->okButton()->boundingBox().minX() - 400.0f);
  }

  // Every step's name fits on one line inside the bubble's round body (the
  // lowest 16 units of its picture are the tip pointing at the thumb), and
  // the body, wherever a step puts it, covers no caption.
  auto* bubble = popup->valueBubble();
  auto check = [&](const SliderStep& step) {
    SCOPED_TRACE(step.label);
    auto words = engine::Label::create(step.label, "Arial Rounded MT Bold", 25.0f);
    const engine::Size body(bubble->contentSize().width - 12.0f, bubble->contentSize().height - 20.0f);
    EXPECT_LT(words->contentSize().width, body.width);
    EXPECT_LE(words->contentSize().height, body.height + 4.0f);
    bubble->setPosition(step.bubbleX, 415.0f);
    engine::Rect b = bubble->boundingBox();
    const float tip = 16.0f * bubble->scaleY();
    b = engine::Rect(b.minX(), b.minY() + tip, b.size.width, b.size.height - tip);
    for (auto* caption : captions) {
      if (caption->string().empty()) continue;
      EXPECT_FALSE(b.intersects(caption->boundingBox())) << "over " << caption->string();
    }
  };
  for (float x : {386.0f, 417.0f, 461.0f, 495.0f}) check(SettingScreen::speedStepAt(x));
  for (float x : {675.0f, 701.0f, 728.0f, 758.0f, 784.0f}) check(SettingScreen::sizeStepAt(x));
}

TEST_F(Switches, EachSliderNamesItsChosenStepAtAllTimes) {
  enter(false);
  auto popup = showPopup();
  // First run: "Speed" 4, "Size1" 3.
  EXPECT_EQ(popup->speedName()->string(), "Slow");
  EXPECT_EQ(popup->sizeName()->string(), "Very Large");
  EXPECT_TRUE(popup->speedName()->isVisible());
  drag(popup->speedThumb()->position(), {500.0f, 373.0f});
  drag(popup->sizeThumb()->position(), {600.0f, 373.0f});
  EXPECT_EQ(popup->speedName()->string(), "Fast");
  EXPECT_EQ(popup->sizeName()->string(), "Tiny");
  // Each name sits under its own track, clear of the other controls.
  for (auto [name, track] : {std::pair{popup->speedName(), popup->speedThumb()},
                             std::pair{popup->sizeName(), popup->sizeThumb()}}) {
    EXPECT_LT(name->boundingBox().maxY(), track->boundingBox().minY() + 12.0f);
    EXPECT_FALSE(name->boundingBox().intersects(popup->okButton()->boundingBox()));
  }
  popup = showPopup();
  EXPECT_EQ(popup->speedName()->string(), "Fast");
  EXPECT_EQ(popup->sizeName()->string(), "Tiny");
}

}  // namespace
}  // namespace zeffolo::testing
