// Menus of image items: a tap reaches the one handler with the item (and so
// its tag); disabled, hidden and scale-0 items get nothing; a finger that
// slides off before lifting taps nothing.
#include "engine/scene/menu.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "render_fixture.h"
#include "support/harness.h"

using namespace engine;
using namespace render_test;

namespace {

class MenuTest : public testing_support::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    TextureCache::shared().add("item.png", solidTexture(100, 60, kRed, "item.png"));
    TextureCache::shared().add("item pressed.png",
                               solidTexture(90, 50, kGreen, "item pressed.png"));
    scene_ = Scene::create();
    group_ = Node::create();
    scene_->addChild(group_);
    left_ = item(1001, 200, 400);
    right_ = item(1002, 600, 400);
    menu_ = Menu::create({left_, right_});
    group_->addChild(menu_);
    run(scene_);
  }
  void TearDown() override {
    TextureCache::shared().removeAll();
    EngineHarness::TearDown();
  }
  MenuItemImagePtr item(int tag, float x, float y) {
    auto it = MenuItemImage::create("item.png", "item pressed.png", [this](MenuItemImage& tapped) {
      tags_.push_back(tapped.tag());
    });
    it->setTag(tag);
    it->setPosition(x, y);
    return it;
  }

 public:
  ScenePtr scene_;
  NodePtr group_;
  MenuPtr menu_;
  MenuItemImagePtr left_, right_;
  std::vector<int> tags_;
};

}  // namespace

TEST_F(MenuTest, TapReachesTheHandlerWithTheItemsTag) {
  tap(600, 400);
  tap(151, 371);  // the left item's lower left corner: edges count
  tap(400, 400);  // between the items
  EXPECT_EQ(tags_, (std::vector<int>{1002, 1001}));
}

TEST_F(MenuTest, ItemsThatCannotBeTappedGetNothing) {
  struct Case {
    const char* name;
    std::function<void(MenuTest&)> change;
  };
  const Case cases[] = {
      {"disabled", [](MenuTest& t) { t.right_->setEnabled(false); }},
      {"hidden", [](MenuTest& t) { t.right_->setVisible(false); }},
      {"scale 0", [](MenuTest& t) { t.right_->setScale(0); }},
      {"menu hidden", [](MenuTest& t) { t.menu_->setVisible(false); }},
      {"parent hidden", [](MenuTest& t) { t.group_->setVisible(false); }},
      {"menu disabled", [](MenuTest& t) { t.menu_->setEnabled(false); }},
  };
  for (const Case& c : cases) {
    c.change(*this);
    tap(600, 400);
    EXPECT_TRUE(tags_.empty()) << c.name;
    right_->setEnabled(true);
    right_->setVisible(true);
    right_->setScale(1);
    menu_->setVisible(true);
    menu_->setEnabled(true);
    group_->setVisible(true);
    tags_.clear();
  }
  tap(600, 400);
  EXPECT_EQ(tags_, std::vector<int>{1002});
}

// A turned item answers on its picture, not on the wider upright box around
// it: (650, 450) is inside that box but off the 100 x 60 picture turned 45°.
TEST_F(MenuTest, ATurnedItemIsHitOnlyOnItsPicture) {
  right_->setRotation(45.0f);
  tap(650, 450);
  EXPECT_TRUE(tags_.empty());
  tap(615, 385);  // on the picture, off its centre
  EXPECT_EQ(tags_, std::vector<int>{1002});
}

TEST_F(MenuTest, DisabledItemOnTopLetsTheOneBelowBeTapped) {
  auto top = item(1003, 600, 400);
  menu_->addItem(top);
  tap(600, 400);
  top->setEnabled(false);
  tap(600, 400);
  EXPECT_EQ(tags_, (std::vector<int>{1003, 1002}));
}

TEST_F(MenuTest, PressedItemShowsItsSelectedPictureUntilLifted) {
  loop().queueTouchBegan(1, Vec2(600, 400));
  advanceFrames(1);
  EXPECT_TRUE(right_->isSelected());
  auto pressed = drawTree(*scene_, 1024, 768);
  EXPECT_COLOR(at(pressed, 600, 400), kGreen);
  EXPECT_COLOR(at(pressed, 648, 400), kBlack);  // the selected picture is smaller
  loop().queueTouchEnded(1, Vec2(600, 400));
  advanceFrames(1);
  EXPECT_FALSE(right_->isSelected());
  EXPECT_COLOR(at(drawTree(*scene_, 1024, 768), 648, 400), kRed);
  EXPECT_EQ(tags_, std::vector<int>{1002});
}

TEST_F(MenuTest, SlidingOffBeforeLiftingTapsNothing) {
  loop().dragAt(now(), Vec2(600, 400), Vec2(800, 400), 0.2, 1);
  advance(0.5);
  EXPECT_TRUE(tags_.empty());
  EXPECT_FALSE(right_->isSelected());

  // Off and back on before lifting: a tap after all.
  loop().queueTouchBegan(2, Vec2(600, 400));
  advanceFrames(1);
  loop().queueTouchMoved(2, Vec2(800, 400));
  advanceFrames(1);
  EXPECT_FALSE(right_->isSelected());
  loop().queueTouchMoved(2, Vec2(610, 400));
  advanceFrames(1);
  EXPECT_TRUE(right_->isSelected());
  loop().queueTouchEnded(2, Vec2(610, 400));
  advanceFrames(1);
  EXPECT_EQ(tags_, std::vector<int>{1002});
}

TEST_F(MenuTest, HandlerMayRemoveTheMenu) {
  right_->setHandler([this](MenuItemImage& tapped) {
    tags_.push_back(tapped.tag());
    menu_->removeFromParent();
    menu_.reset();
    right_.reset();
  });
  tap(600, 400);
  tap(600, 400);
  EXPECT_EQ(tags_, std::vector<int>{1002});
}

// Sent to the background with a finger on an item: the lift is never seen,
// and the menu must still answer the next tap.
TEST_F(MenuTest, AFingerLostWhilePausedDoesNotLockTheMenu) {
  loop().queueTouchBegan(0, Vec2(600, 400));
  advanceFrames(1);
  director().pause();
  loop().queueTouchEnded(0, Vec2(600, 400));
  advanceFrames(1);
  director().resume();
  tap(200, 400);
  EXPECT_EQ(tags_, (std::vector<int>{1001}));
}

// A round item takes taps on the ellipse it shows, not on its square's
// corners; a menu gives way where its owner says something under it wins;
// itemAt finds an item that is drawn but not taking taps yet.
TEST_F(MenuTest, RoundItemsAnswerOnTheirDiscAndTheMenuGivesWayWhereAsked) {
  right_->setRound(true);  // 100 x 60 around (600, 400): an ellipse 50 x 30
  tap(551, 371);           // the square's corner
  tap(600, 428);           // inside, near the ellipse's top
  EXPECT_EQ(tags_, (std::vector<int>{1002}));

  menu_->setGiveWay([](Vec2 p) { return p.x > 590.0f; });
  tap(610, 400);  // on the disc, where the menu gives way
  tap(580, 400);  // on the disc, elsewhere
  EXPECT_EQ(tags_, (std::vector<int>{1002, 1002}));
  menu_->setGiveWay({});

  left_->setEnabled(false);
  EXPECT_EQ(menu_->itemForTouch({200, 400}), nullptr);
  EXPECT_EQ(menu_->itemAt({200, 400}), left_.get());
  EXPECT_EQ(menu_->itemAt({200, 400}, true), nullptr);
  EXPECT_EQ(menu_->itemAt({551, 371}), nullptr);
}
