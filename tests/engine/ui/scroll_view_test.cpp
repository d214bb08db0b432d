// The scroll view as a finger and a mouse wheel meet it: drag, glide,
// spring-back, the bar, taps against drags, short and empty lists, and a
// view inside a moved and squeezed parent.
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../render/render_fixture.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "support/game_harness.h"
#include "support/harness.h"

using engine::Vec2;
using engine::VEScrollView;

namespace {

// With these sizes the view covers x 412 to 612 and y 234 to 534 and shows six rows of 50 at a
// time. The points touched below are worked out from that.
constexpr Vec2 kCentre{512.0f, 384.0f};
constexpr float kViewW = 200.0f;
constexpr float kViewH = 300.0f;
constexpr float kCellH = 50.0f;

class ScrollViewTest : public testing_support::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    testing_support::useShippedAssets();
  }

  // A vertical view at the design centre with `cells` rows 50 high, tagged
  // 0, 1, ...; taps are collected in `tapped`.
  std::shared_ptr<VEScrollView> build(int cells, engine::NodePtr parent = nullptr) {
    // The cells go in before the view joins the tree, and one frame passes before it is returned,
    // so tests meet a view that has already been updated in a running scene. Each call makes and
    // runs a new scene, which lets a loop start every case afresh.
    auto scene = engine::Scene::create();
    if (!parent) parent = engine::Layer::create();
    scene->addChild(parent);
    auto view = VEScrollView::create();
    view->setPosition(kCentre);
    view->setViewSize(engine::Size(kViewW, kViewH));
    view->setScrollType(VEScrollView::kVertical);
    // The listener holds this fixture's address, and tapped keeps growing across calls of build; a
    // test that loops has to clear it.
    view->setListener([this](engine::Node* cell) { tapped.push_back(cell->tag()); });
    for (int i = 0; i < cells; ++i) {
      auto cell = engine::Node::create();
      cell->setContentSize(engine::Size(kViewW, kCellH));
      cell->setTag(i);
      view->addCell(cell);
    }
    parent->addChild(view);
    run(scene);
    advanceFrames(1);
    return view;
  }

  // Input is queued and handled by the frame that follows, so each of these helpers costs exactly
  // one frame. The glide and spring-back counts below include those frames.
  void down(Vec2 p) {
    loop().queueTouchBegan(1, p);
    advanceFrames(1);
  }
  void move(Vec2 p) {
    loop().queueTouchMoved(1, p);
    advanceFrames(1);
  }
  void up(Vec2 p) {
    loop().queueTouchEnded(1, p);
    advanceFrames(1);
  }
  // The wheel event takes window coordinates, while the tests think in design points. Negative
  // notches move down the list.
  void wheel(Vec2 p, float notches) {
    director().queueMouseScroll(director().designToWindow(p), Vec2(0.0f, notches));
    advanceFrames(1);
  }

  std::vector<int> tapped;
};

float offsetY(const VEScrollView& v) {
  return v.getContentOffset().y;
}

TEST_F(ScrollViewTest, RowsRunDownFromTheTopEdge) {
  auto view = build(20);
  const auto& cells = view->getAllCells();
  ASSERT_EQ(cells.size(), 20u);
  // Positions count from the view's middle: row 0 is centred at 150 - 25 = 125 and row 19 at 150 -
  // 950 - 25 = -825. Twenty rows make 1000, and 1000 - 300 leaves 700 to scroll.
  EXPECT_FLOAT_EQ(cells[0]->position().y, kViewH / 2 - kCellH / 2);
  EXPECT_FLOAT_EQ(cells[19]->position().y, kViewH / 2 - 19 * kCellH - kCellH / 2);
  EXPECT_FLOAT_EQ(view->cellsSize().height, 1000.0f);
  EXPECT_FLOAT_EQ(view->maxScroll(), 700.0f);
}

// The speed at the lift is the last finger step d, and it drops by one each frame. For d = 7 the
// glide adds 6 + 5 + 4 + 3 + 2 + 1 = 21, which is 7 * 6 / 2, so the list goes from 200 to 221
// under the finger and comes to rest at 242.
TEST_F(ScrollViewTest, AFlickGlidesDTimesDMinusOneOverTwoAFramePerStep) {
  for (int d : {2, 7, 12}) {
    SCOPED_TRACE(d);
    auto view = build(20);
    // Far enough from both ends that no limit cuts in: even d = 12 gets no further than 200 + 36 +
    // 66 = 302.
    view->setContentOffset(Vec2(0.0f, 200.0f));
    Vec2 finger = kCentre;
    down(finger);
    for (int i = 0; i < 3; ++i) {
      finger.y += static_cast<float>(d);
      move(finger);
    }
    const float released = offsetY(*view);
    EXPECT_FLOAT_EQ(released, 200.0f + 3.0f * static_cast<float>(d));
    up(finger);
    // The frame of the lift already takes the first step: d - 1.
    float last = released;
    // The offset is read before the next frame is run, because up() has already run the first
    // gliding frame.
    for (int step = d - 1; step >= 1; --step) {
      const float now = offsetY(*view);
      EXPECT_FLOAT_EQ(now - last, static_cast<float>(step)) << "step " << step;
      last = now;
      advanceFrames(1);
    }
    EXPECT_FLOAT_EQ(view->speed(), 0.0f);
    // Extra frames show that the list stays at rest once the speed is 0.
    advanceFrames(10);
    EXPECT_FLOAT_EQ(offsetY(*view), released + static_cast<float>(d * (d - 1) / 2));
  }
}

TEST_F(ScrollViewTest, PulledPastAnEndItSpringsBackInFifthsAndSnaps) {
  struct Case {
    float start;
    float end;
  };
  // One case for each end: 50 before the start, and 60 past the maximum of 700. The first frame
  // takes -50 to -40, and 760 to 748.
  for (Case c : {Case{-50.0f, 0.0f}, Case{760.0f, 700.0f}}) {
    SCOPED_TRACE(c.start);
    auto view = build(20);
    view->setContentOffset(Vec2(0.0f, c.start));
    float gap = c.start - c.end;
    int frames = 0;
    // The limit of 200 frames turns a list that never arrives into a failure and not an endless
    // loop.
    while (offsetY(*view) != c.end && frames < 200) {
      const float before = offsetY(*view);
      advanceFrames(1);
      ++frames;
      const float now = offsetY(*view);
      // The gap at the start of the frame decides: from 0.1 upwards it shrinks by a fifth, below
      // that the offset lands exactly on the end. Without this snap the exact comparison after the
      // loop could not be relied on.
      if (std::fabs(before - c.end) >= 0.1f) {
        gap *= 0.8f;
        EXPECT_NEAR(now - c.end, gap, 1e-3f);
      } else {
        EXPECT_EQ(now, c.end);
      }
    }
    EXPECT_EQ(offsetY(*view), c.end);
    EXPECT_GT(frames, 20);  // 0.8^n * 60 < 0.1 takes about 29 steps
    EXPECT_LT(frames, 40);
  }
}

TEST_F(ScrollViewTest, AFlickPastTheEndStopsAtOnceAndEasesBack) {
  auto view = build(20);
  view->setContentOffset(Vec2(0.0f, 690.0f));
  Vec2 finger = kCentre;
  down(finger);
  finger.y += 30.0f;
  move(finger);  // 720: 20 past the end
  // A finger step of 30 would otherwise start a long glide. The lift's own frame already eases
  // back, hence less than 720.
  up(finger);
  EXPECT_FLOAT_EQ(view->speed(), 0.0f);
  EXPECT_LT(offsetY(*view), 720.0f);
  // Shrinking 20 by a fifth each frame gets below 0.1 after 24 steps, so 60 frames are plenty.
  advanceFrames(60);
  EXPECT_EQ(offsetY(*view), 700.0f);
}

TEST_F(ScrollViewTest, ATapUnderTenPointsSelectsAndADragOfTenNever) {
  struct Case {
    float moved;
    bool selects;
  };
  for (Case c : {Case{0.0f, true}, Case{9.0f, true}, Case{9.9f, true}, Case{10.0f, false},
                 Case{40.0f, false}}) {
    SCOPED_TRACE(c.moved);
    tapped.clear();
    auto view = build(20);
    // The finger goes down on row 2 (y 384 + 150 - 125) and lifts `moved`
    // lower, wandering there and back on the way.
    const Vec2 start(kCentre.x, kCentre.y + kViewH / 2 - 2.5f * kCellH);
    down(start);
    // Up 25, then back down past the start: the path is longer than ten points in every case, so
    // what counts is the distance from touch to lift, not the way travelled.
    move(start + Vec2(0.0f, 25.0f));
    move(start - Vec2(0.0f, c.moved));
    up(start - Vec2(0.0f, c.moved));
    if (c.selects) {
      // ASSERT, because tapped[0] must not be read from an empty list.
      ASSERT_EQ(tapped.size(), 1u);
      EXPECT_EQ(tapped[0], 2);
    } else {
      EXPECT_TRUE(tapped.empty());
    }
  }
}

TEST_F(ScrollViewTest, ATapEndingOutsideTheViewChoosesNoHiddenRow) {
  auto view = build(20);
  // Row 6 lies below the view's bottom edge (384 - 150), clipped away.
  const Vec2 inside(kCentre.x, kCentre.y - kViewH / 2 + 4.0f);
  // Only 8 points lie between the two, less than the ten that make a drag, so the tap is refused
  // for where it ends and not for how far it moved.
  const Vec2 outside(kCentre.x, kCentre.y - kViewH / 2 - 4.0f);
  down(inside);
  up(outside);
  EXPECT_TRUE(tapped.empty());
  EXPECT_EQ(view->touchCheck(outside), nullptr);
  EXPECT_NE(view->touchCheck(inside), nullptr);
  // A touch that starts outside never drags the list.
  down(outside);
  // This brings the finger to y 290, well inside the view, and the list must still ignore it.
  move(outside + Vec2(0.0f, 60.0f));
  EXPECT_FALSE(view->isDragging());
  EXPECT_EQ(offsetY(*view), 0.0f);
  up(outside + Vec2(0.0f, 60.0f));
}

TEST_F(ScrollViewTest, WithoutAListenerATapStillFindsItsCell) {
  auto view = build(20);
  // Touch handling has to cope with an empty listener: the tap further down goes the whole way
  // through with nobody to call.
  view->setListener(nullptr);
  // Row 3 is centred at 384 + 150 - 175 = 359.
  const Vec2 row3(kCentre.x, kCentre.y + kViewH / 2 - 3.5f * kCellH);
  const engine::NodePtr cell = view->touchCheck(row3);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->tag(), 3);
  EXPECT_TRUE(logged("click node 3"));
  down(row3);
  up(row3);
  EXPECT_TRUE(tapped.empty());
}

TEST_F(ScrollViewTest, TheBarIsAtLeastThirtyLongAndTravelsTheRestOfTheView) {
  auto view = build(100);  // 5000 long: the plain bar would be 18
  // A touch is what makes the bar appear, so it comes before any look at the bar.
  down(kCentre);
  const engine::Scale9Sprite* bar = view->scrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->opacity(), 255);
  // The bar's share would be 300 * 300 / 5000 = 18, which the lower limit lifts to 30.
  EXPECT_FLOAT_EQ(bar->contentSize().height, 30.0f);
  EXPECT_FLOAT_EQ(bar->position().x, kViewW / 2 - 6.0f);
  EXPECT_FLOAT_EQ(bar->position().y, kViewH / 2);
  up(kCentre);
  view->setContentOffset(Vec2(0.0f, view->maxScroll()));
  // Touched again so that the bar is shown and placed for the new offset of 4700.
  down(kCentre);
  // At the end the bar's lower end sits near the bottom edge.
  const float low = bar->position().y;
  // Near the end the anchor is the bar's lower end, so its position can be compared with the
  // bottom edge at -150 directly.
  EXPECT_FLOAT_EQ(bar->anchorPoint().y, 0.0f);
  EXPECT_NEAR(low, -kViewH / 2, 1.0f);
  up(kCentre);
  // After the lift the bar fades; 61 frames later it must be fully transparent.
  advanceFrames(61);
  EXPECT_EQ(bar->opacity(), 0);
}

TEST_F(ScrollViewTest, TheBarSquashesTowardsThePulledEnd) {
  struct Case {
    float offset;
    float anchorY;
    float scaleY;
  };
  // Both pulled cases are 60 past their end, and 60 of the view's 300 take a fifth off the bar: 1
  // - 60 / 300 = 0.8. The anchor stays at the pulled end, 1 for the top and 0 for the bottom. An
  // offset of 300 is within range and leaves the bar at full length.
  for (Case c : {Case{-60.0f, 1.0f, 0.8f}, Case{760.0f, 0.0f, 0.8f}, Case{300.0f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(c.offset);
    auto view = build(20);
    down(kCentre);  // shows the bar and holds the list where it is put
    view->setContentOffset(Vec2(0.0f, c.offset));
    advanceFrames(1);
    const engine::Scale9Sprite* bar = view->scrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->anchorPoint().y, c.anchorY);
    EXPECT_NEAR(bar->scaleY(), c.scaleY, 1e-4f);
    up(kCentre);
  }
}

TEST_F(ScrollViewTest, AListShorterThanTheViewNeverMovesAgainstTheFinger) {
  auto view = build(3);  // 150 in a view of 300
  EXPECT_EQ(view->maxScroll(), 0.0f);
  Vec2 finger = kCentre;
  down(finger);
  EXPECT_TRUE(view->scrollBar() == nullptr || !view->scrollBar()->isVisible());
  // Eight steps up and two back. The 160 points of pull are more than the whole list of 150, and
  // the change of direction must not make it jump.
  for (float step : {20.0f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f, -20.0f, -20.0f}) {
    const float before = offsetY(*view);
    finger.y += step;
    move(finger);
    const float moved = offsetY(*view) - before;
    // The product is negative only when list and finger move in opposite directions; a list that
    // stands still passes.
    EXPECT_GE(moved * step, 0.0f) << "moved " << moved << " for a finger step of " << step;
  }
  EXPECT_GT(offsetY(*view), 0.0f);
  // Even a long pull may not take the list further past its end than the height of the view.
  EXPECT_LE(view->overshoot(), kViewH);
  up(finger);
  advanceFrames(60);
  EXPECT_EQ(offsetY(*view), 0.0f);
}

TEST_F(ScrollViewTest, AnEmptyListHasNoBarAndNothingToChoose) {
  auto view = build(0);
  EXPECT_EQ(view->cellsSize().height, 0.0f);
  down(kCentre);
  move(kCentre + Vec2(0.0f, 30.0f));
  up(kCentre + Vec2(0.0f, 30.0f));
  EXPECT_TRUE(view->scrollBar() == nullptr || !view->scrollBar()->isVisible());
  EXPECT_EQ(view->touchCheck(kCentre), nullptr);
  advanceFrames(60);
  EXPECT_EQ(offsetY(*view), 0.0f);
  // The cells' total length is 0 here, and a ratio formed from it must not become infinite or NaN.
  EXPECT_TRUE(std::isfinite(view->barRatio()));
}

TEST_F(ScrollViewTest, AfterRemovingAllCellsTheSizeWaitsForTheNextLayout) {
  auto view = build(20);
  view->removeAllCells();
  // Removing the cells leaves the old total in place, so code that needs the new size at once has
  // to call reArrange itself.
  EXPECT_FLOAT_EQ(view->cellsSize().height, 1000.0f);
  view->reArrange();
  EXPECT_FLOAT_EQ(view->cellsSize().height, 0.0f);
}

TEST_F(ScrollViewTest, TheWheelScrollsWithinTheLimits) {
  auto view = build(20);
  wheel(kCentre, -2.0f);  // towards the reader: further down the list
  EXPECT_FLOAT_EQ(offsetY(*view), 2.0f * VEScrollView::kWheelStep);
  // Five notches up from an offset of two would end at minus three; the wheel stops at the limit,
  // with no pull past the end and no spring-back.
  wheel(kCentre, 5.0f);
  EXPECT_FLOAT_EQ(offsetY(*view), 0.0f);
  wheel(kCentre, -100.0f);
  EXPECT_FLOAT_EQ(offsetY(*view), 700.0f);
  // Three notches up would move the list away from 700 if the view took a wheel event from outside
  // its box.
  wheel(Vec2(10.0f, 10.0f), 3.0f);  // outside the view
  EXPECT_FLOAT_EQ(offsetY(*view), 700.0f);
  ASSERT_NE(view->scrollBar(), nullptr);
  advanceFrames(61);
  EXPECT_EQ(view->scrollBar()->opacity(), 0);
}

TEST_F(ScrollViewTest, HitBoxFollowsAShiftedAndSqueezedParent) {
  // As a wide phone shifts the menus 44 right and the host squeezes them
  // to 80 % from the top.
  auto parent = engine::Layer::create();
  parent->setPosition(44.0f, 0.0f);
  // Scaling is about the anchor, so with the anchor at the top edge the squeeze leaves the top
  // where it is.
  parent->setAnchorPoint(Vec2(0.5f, 1.0f));
  parent->setScaleY(0.8f);
  auto view = build(20, parent);
  // Row 1's centre in the world.
  const Vec2 row1 = view->convertToWorldSpace(Vec2(0.0f, kViewH / 2 - 1.5f * kCellH));
  EXPECT_NEAR(row1.x, kCentre.x + 44.0f, 1e-3f);
  // The touch goes to where the row is drawn, so a hit test that left out the parent's shift or
  // scale would miss it or pick another row.
  down(row1);
  up(row1);
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0], 1);
  // The world box of the view is squeezed too: just below its squeezed
  // bottom edge nothing is chosen.
  const Vec2 bottom = view->convertToWorldSpace(Vec2(0.0f, -kViewH / 2));
  EXPECT_EQ(view->touchCheck(bottom - Vec2(0.0f, 2.0f)), nullptr);
  EXPECT_NE(view->touchCheck(bottom + Vec2(0.0f, 2.0f)), nullptr);
  const Vec2 top = view->convertToWorldSpace(Vec2(0.0f, kViewH / 2));
  // 300 * 0.8 = 240 points between the two edges.
  EXPECT_NEAR(top.y - bottom.y, kViewH * 0.8f, 1e-3f);
}

TEST_F(ScrollViewTest, TheClipFollowsTheRealTransform) {
  using namespace render_test;
  // No scene is run here: the tree is drawn directly and the pixels are checked.
  auto root = engine::Node::create();
  auto parent = engine::Node::create();
  parent->setPosition(20.0f, 10.0f);
  parent->setScale(1.0f, 0.5f);
  root->addChild(parent);
  auto view = VEScrollView::create();
  view->setScrollType(VEScrollView::kVertical);
  view->setPosition(100.0f, 150.0f);
  view->setViewSize(engine::Size(100.0f, 100.0f));
  // The sprite is four times as tall as the view, so without a clip its red would run on past the
  // view's edge.
  auto red = engine::Sprite::createWithTexture(solidTexture(100, 400, kRed));
  view->addCell(red);
  parent->addChild(view);
  // World view: x 70..170, y 10 + (100..200) * 0.5 = 60..110.
  engine::Image image = drawTree(*root, 240, 160);
  // The samples lie one pixel inside the clip and three pixels outside it, which leaves room for
  // rounding at the edges.
  EXPECT_COLOR(at(image, 120, 61), kRed);
  EXPECT_COLOR(at(image, 120, 109), kRed);
  EXPECT_COLOR(at(image, 120, 57), kBlack);
  EXPECT_COLOR(at(image, 120, 113), kBlack);
  EXPECT_COLOR(at(image, 67, 90), kBlack);
  EXPECT_COLOR(at(image, 173, 90), kBlack);
}

TEST_F(ScrollViewTest, AListenerMayTakeTheViewAwayDuringItsOwnTap) {
  auto holder = engine::Layer::create();
  auto view = build(20, holder);
  std::weak_ptr<VEScrollView> watch = view;
  view->setListener([&holder](engine::Node*) { holder->removeAllChildren(); });
  // Gives up the test's own reference, so that nothing here keeps the view alive once the holder
  // lets go of it in the middle of the tap.
  view.reset();
  const Vec2 row0(kCentre.x, kCentre.y + kViewH / 2 - 10.0f);
  down(row0);
  up(row0);
  // The view must be gone once the tap's frame is over; the frames after that show that nothing
  // still reaches for it.
  EXPECT_TRUE(watch.expired());
  advanceFrames(2);
}

TEST_F(ScrollViewTest, AWrongScrollTypeIsLoggedAndTheViewStaysStill) {
  auto view = build(20);
  view->setScrollType(0);
  // A vertical list would spring back from -50 at once, to -40 in the first frame; with type 0 it
  // has to stay put.
  view->setContentOffset(Vec2(0.0f, -50.0f));
  advanceFrames(5);
  EXPECT_TRUE(logged("wrong scroll type"));
  EXPECT_EQ(offsetY(*view), -50.0f);
}

}  // namespace
