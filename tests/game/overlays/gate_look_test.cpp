// The gate's button answers a press in its own frame: it sinks and glows
// while held, its ring fills smoothly, and a press too short to count shows
// (not only says) that a longer hold is needed, so a parent with the sound
// off still sees why the gate did not open.
#include <gtest/gtest.h>

#include "../menus/menus_fixture.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/label.h"
#include "game/overlays/grown_up_gate.h"

namespace zeffolo {
namespace {

class GateLook : public menus_test::MenusTest {
 protected:
  std::shared_ptr<GrownUpGate> showGate() {
    openMainScreen();
    advanceToScreenTime(static_cast<double>(Main_Screen::kTouchesAfter) + 0.5);
    back();
    advanceFrames(1);
    return GrownUpGate::current();
  }
};

TEST_F(GateLook, APressShowsInItsOwnFrameAndTheRingFillsSmoothly) {
  auto gate = showGate();
  ASSERT_NE(gate, nullptr);
  EXPECT_FLOAT_EQ(gate->button()->scaleX(), 1.0f);
  EXPECT_EQ(gate->glow()->opacity(), 0);
  EXPECT_EQ(gate->litBeads(), 0);
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(1);
  // The very frame of the press.
  EXPECT_LT(gate->button()->scaleX(), 0.95f);
  EXPECT_GT(gate->glow()->opacity(), 200);
  // The ring grows a bead at a time, many per second, never in jumps of a
  // twenty-fourth.
  int last = gate->litBeads();
  int steps = 0;
  for (int frame = 0; frame < 90; ++frame) {
    advanceFrames(1);
    const int lit = gate->litBeads();
    EXPECT_LE(lit - last, 1) << frame;
    if (lit != last) ++steps;
    last = lit;
  }
  EXPECT_GE(steps, GrownUpGate::kRingBeads / 2 - 2);
  EXPECT_EQ(gate->litDots(), GrownUpGate::kRingDots / 2);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advanceFrames(1);
  EXPECT_EQ(gate->litBeads(), 0);
  EXPECT_EQ(gate->glow()->opacity(), 0);
}

TEST_F(GateLook, AShortPressShowsThatALongerHoldIsNeededWithTheSoundOff) {
  auto gate = showGate();
  ASSERT_NE(gate, nullptr);
  engine::audio().setEffectsVolume(0.0f);
  const std::string before = gate->title()->string();
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(6);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advanceFrames(1);
  ASSERT_NE(GrownUpGate::current(), nullptr);  // still up, not opened
  EXPECT_NE(gate->title()->string(), before);
  EXPECT_NE(gate->title()->string().find("Keep holding"), std::string::npos);
  // The button shakes: it turns within the next frames.
  bool turned = false;
  for (int frame = 0; frame < 12; ++frame) {
    advanceFrames(1);
    turned = turned || gate->button()->rotation() != 0.0f;
  }
  EXPECT_TRUE(turned);
  advance(0.5);
  EXPECT_FLOAT_EQ(gate->button()->rotation(), 0.0f);
  // The next press asks again in the plain words.
  loop().queueTouchBegan(0, {512.0f, 384.0f});
  advanceFrames(1);
  EXPECT_EQ(gate->title()->string(), before);
  loop().queueTouchEnded(0, {512.0f, 384.0f});
  advanceFrames(1);
}

}  // namespace
}  // namespace zeffolo
