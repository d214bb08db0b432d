// Whole gestures on the grown-up gate, frame by frame, as fingers make them:
// on the title screen (Back, then the gesture) and on the panel's share
// (panel, share, then the gesture). A slide, a finger that leaves the button
// and comes back, and two fingers taking turns are a child's; only one
// finger held still on the button opens the gate, whatever other fingers
// do around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../settings/settings_fixture.h"
#include "game/menus/main_screen.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

const Vec2 kMiddle(512.0f, 384.0f);  // the gate's button

// One finger: down at `from` on frame `startFrame`, then straight to each
// leg's point over that leg's frames, and lifted where the last leg ends.
struct Leg {
  Vec2 to;
  int frames;
};
struct Stroke {
  int finger;
  int startFrame;
  Vec2 from;
  std::vector<Leg> legs;

  int endFrame() const {
    int end = startFrame;
    for (const Leg& leg : legs) end += leg.frames;
    return end;
  }
  // Where the finger is `frame` frames after it went down.
  Vec2 at(int frame) const {
    Vec2 p = from;
    for (const Leg& leg : legs) {
      if (frame <= leg.frames) {
        const float t = static_cast<float>(frame) / static_cast<float>(leg.frames);
        return Vec2(p.x + (leg.to.x - p.x) * t, p.y + (leg.to.y - p.y) * t);
      }
      frame -= leg.frames;
      p = leg.to;
    }
    return p;
  }
};

Stroke stay(int finger, int startFrame, Vec2 at, int frames) {
  return {finger, startFrame, at, {{at, frames}}};
}

struct Gesture {
  const char* name;
  std::vector<Stroke> strokes;
  bool opens;
};
void PrintTo(const Gesture& g, std::ostream* os) {
  *os << g.name;
}

// 60 frames a second; the gate wants 180 frames of a still finger.
const std::vector<Gesture>& gestures() {
  static const std::vector<Gesture> all = {
      // The toddler's swipe: from the middle to a corner over 3.5 s.
      {"SwipeFromTheMiddleToACorner", {{0, 0, kMiddle, {{{950.0f, 100.0f}, 210}}}}, false},
      {"SwipeFromTheMiddleDownLeft", {{0, 0, kMiddle, {{{100.0f, 700.0f}, 192}}}}, false},
      // A slow slide that never leaves the button.
      {"SlowSlideAcrossTheButton", {{0, 0, {470.0f, 384.0f}, {{{554.0f, 384.0f}, 240}}}}, false},
      // Off the button and straight back, then held there well past 3 s.
      {"OffTheButtonAndBackOn",
       {{0, 0, kMiddle, {{{800.0f, 384.0f}, 20}, {kMiddle, 20}, {kMiddle, 240}}}},
       false},
      // Two fingers: the first on the button slides away while a second
      // sits on the button; the second was never the gate's finger.
      {"TwoFingersTheFirstSlidesOff",
       {{0, 0, kMiddle, {{kMiddle, 30}, {{200.0f, 200.0f}, 60}}},
        stay(1, 10, {520.0f, 390.0f}, 240)},
       false},
      // Two fingers dragged side by side from the middle.
      {"TwoFingersSwipingTogether",
       {{0, 0, kMiddle, {{{900.0f, 600.0f}, 200}}},
        {1, 0, {540.0f, 384.0f}, {{{928.0f, 600.0f}, 200}}}},
       false},
      // A grown-up's hold: a finger that rocks by a few points and stays.
      {"StillHold",
       {{0,
         0,
         kMiddle,
         {{{516.0f, 387.0f}, 40}, {{509.0f, 381.0f}, 60}, {{514.0f, 384.0f}, 60}, {kMiddle, 40}}}},
       true},
      // The same hold while a child taps and swipes around it.
      {"StillHoldWithOtherFingersAround",
       {stay(0, 0, kMiddle, 200),
        stay(1, 20, {100.0f, 100.0f}, 8),
        stay(2, 50, {900.0f, 650.0f}, 5),
        {3, 70, {200.0f, 600.0f}, {{{900.0f, 600.0f}, 60}}},
        stay(1, 150, {300.0f, 150.0f}, 4)},
       true},
  };
  return all;
}

class GateGestures : public testing::SettingsFixture,
                     public ::testing::WithParamInterface<Gesture> {
 protected:
  // Plays every stroke of the gesture, one frame at a time, and a frame after.
  void play(const Gesture& g) {
    int last = 0;
    for (const Stroke& s : g.strokes) last = std::max(last, s.endFrame());
    for (int frame = 0; frame <= last; ++frame) {
      for (const Stroke& s : g.strokes) {
        if (frame == s.startFrame) {
          loop().queueTouchBegan(s.finger, s.from);
        } else if (frame > s.startFrame && frame < s.endFrame()) {
          loop().queueTouchMoved(s.finger, s.at(frame - s.startFrame));
        } else if (frame == s.endFrame()) {
          loop().queueTouchMoved(s.finger, s.at(frame - s.startFrame));
          loop().queueTouchEnded(s.finger, s.at(frame - s.startFrame));
        }
      }
      advanceFrames(1);
    }
    advanceFrames(1);
  }

  bool exitOffered() const {
    for (const auto& e : events())
      if (e.kind == "java" && e.details.value("method", "") == "getInstance") return true;
    return false;
  }
};

TEST_P(GateGestures, OnTheTitleScreen) {
  launch(2048, 1536);
  for (int i = 0; i < 200 && !runningLayer<Main_Screen>(); ++i) advanceFrames(1);
  ASSERT_NE(runningLayer<Main_Screen>(), nullptr);
  advance(static_cast<double>(Main_Screen::kTouchesAfter) + 0.5);
  back();
  advanceFrames(1);
  ASSERT_NE(GrownUpGate::current(), nullptr);
  play(GetParam());
  EXPECT_EQ(exitOffered(), GetParam().opens);
  EXPECT_EQ(GrownUpGate::current() == nullptr, GetParam().opens);
}

TEST_P(GateGestures, OnTheSharedPicture) {
  ASSERT_NO_FATAL_FAILURE(enterWithOpenPanel());
  tapItem(*panel()->item(SettingPanel::kShare));
  advanceFrames(1);
  ASSERT_NE(GrownUpGate::current(), nullptr);
  play(GetParam());
  EXPECT_EQ(fs::exists(dataFolder() / SettingPanel::kSharedPicture), GetParam().opens);
  EXPECT_EQ(GrownUpGate::current() == nullptr, GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Gestures, GateGestures, ::testing::ValuesIn(gestures()),
                         [](const auto& p) { return std::string(p.param.name); });

// After a slide has spent a finger, the ring is empty and a fresh, still
// press still opens the gate: the slide took nothing from the grown-up.
TEST_F(GateGestures, AFreshPressAfterASlideStillOpens) {
  launch(2048, 1536);
  for (int i = 0; i < 200 && !runningLayer<Main_Screen>(); ++i) advanceFrames(1);
  advance(static_cast<double>(Main_Screen::kTouchesAfter) + 0.5);
  back();
  advanceFrames(1);
  auto gate = GrownUpGate::current();
  ASSERT_NE(gate, nullptr);
  loop().queueTouchBegan(0, kMiddle);
  advanceFrames(90);
  EXPECT_EQ(gate->litDots(), GrownUpGate::kRingDots / 2);
  loop().queueTouchMoved(0, {600.0f, 384.0f});
  advanceFrames(1);
  EXPECT_EQ(gate->litDots(), 0);  // leaving the button empties the ring at once
  EXPECT_FALSE(gate->isHolding());
  loop().queueTouchMoved(0, kMiddle);
  advanceFrames(60);
  EXPECT_EQ(gate->litDots(), 0);
  loop().queueTouchEnded(0, kMiddle);
  advanceFrames(1);
  ASSERT_EQ(GrownUpGate::current(), gate);
  loop().queueTouchBegan(0, kMiddle);
  advanceFrames(181);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_TRUE(exitOffered());
}

}  // namespace
}  // namespace zeffolo
