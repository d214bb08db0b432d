// Touches and the Back key from window pixels to the layers of the running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/notification_center.h"
#include "engine/scene/layer.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

// One entry stands for one touch as one layer heard it. Listeners of a test share a single log, so
// the order of entries shows the order of delivery across layers.
struct Seen {
  std::string who;
  std::string what;
  int id;
  Vec2 at;
};

// A layer that only writes down what it hears. It keeps a bare pointer to the test's log, so that
// vector must outlive any delivery to the layer.
class Listener : public Layer {
 public:
  static std::shared_ptr<Listener> create(std::string name, std::vector<Seen>* log) {
    auto l = makeNode<Listener>();
    // A failed creation is handed back as null before any member is touched.
    if (!l) return l;
    l->label = std::move(name);
    l->log = log;
    l->setTouchEnabled(true);
    l->setBackKeyEnabled(true);
    return l;
  }
  void onTouchesBegan(const std::vector<Touch>& t) override { note("began", t); }
  void onTouchesMoved(const std::vector<Touch>& t) override { note("moved", t); }
  void onTouchesEnded(const std::vector<Touch>& t) override { note("ended", t); }
  void onTouchesCancelled(const std::vector<Touch>& t) override { note("cancelled", t); }
  // A key press has no finger or place, so id -1 and an empty location fill those fields.
  void onBackKey() override { log->push_back({label, "back", -1, {}}); }
  // Writes one entry per touch, not per call: a batch of two touches gives two entries with the
  // same name and kind.
  void note(const char* what, const std::vector<Touch>& t) {
    for (const auto& x : t) log->push_back({label, what, x.id, x.location});
  }
  std::string label;
  std::vector<Seen>* log = nullptr;
};

class Input : public EngineHarness {
 protected:
  void SetUp() override {
    // The harness is set up first, because the scene is created and run on top of it.
    EngineHarness::SetUp();
    scene_ = Scene::create();
    run(scene_);
  }
  // Picks the names for one kind of event and keeps log order, so the result reads as topmost
  // layer first. A layer that heard two touches appears twice.
  std::vector<std::string> who(const std::string& what) const {
    std::vector<std::string> out;
    for (const auto& s : seen_) {
      if (s.what == what) out.push_back(s.who);
    }
    return out;
  }
  ScenePtr scene_;
  std::vector<Seen> seen_;
};

// Drawing goes by z order, c (-1), a (0), b (1), then b's child inner; delivery is the reverse.
// The disabled layer has the highest z, 5, yet must neither hear anything nor block those below
// it.
TEST_F(Input, EveryEnabledLayerSeesEveryTouchTopmostFirst) {
  auto a = Listener::create("a", &seen_);
  auto b = Listener::create("b", &seen_);
  auto c = Listener::create("c", &seen_);
  auto inner = Listener::create("inner", &seen_);
  auto off = Listener::create("off", &seen_);
  off->setTouchEnabled(false);
  off->setBackKeyEnabled(false);
  scene_->addChild(a, 0);
  scene_->addChild(b, 1);
  scene_->addChild(c, -1);
  scene_->addChild(off, 5);
  b->addChild(inner);  // drawn after b, so above it
  tap(100, 200);
  EXPECT_EQ(who("began"), (std::vector<std::string>{"inner", "b", "a", "c"}));
  EXPECT_EQ(who("ended"), (std::vector<std::string>{"inner", "b", "a", "c"}));
  back();
  EXPECT_EQ(who("back"), (std::vector<std::string>{"inner", "b", "a", "c"}));
}

// The window is twice the design size and its y runs down, while design y runs up. Pixel (1024,
// 384) halves to (512, 192), and 768 - 192 gives 576; (1030, 390) becomes (515, 573) in the same
// way.
TEST_F(Input, TouchesArriveInDesignSpaceFromAStretchedWindow) {
  director().setWindowSize({2048, 1536});
  auto layer = Listener::create("l", &seen_);
  scene_->addChild(layer);
  loop().queueTouchBeganPixels(3, {1024, 384});
  loop().queueTouchMovedPixels(3, {1030, 390});
  advanceFrames(1);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].at, Vec2(512, 576));
  EXPECT_EQ(seen_[0].id, 3);
  EXPECT_EQ(seen_[1].at, Vec2(515, 573));
}

class Tracker : public Layer {
 public:
  std::vector<Touch> moved;
  void onTouchesMoved(const std::vector<Touch>& t) override {
    moved.insert(moved.end(), t.begin(), t.end());
  }
};

// A drag of 60 units over 0.1 s spans 6 frames, so it arrives as 6 moves of 10 units. The first
// goes from 100 to 110, with its previous location still the start; the last goes from 150 to 160.
TEST_F(Input, ATouchKnowsWhereItStartedAndWhereItWasLastFrame) {
  auto layer = makeNode<Tracker>();
  layer->setTouchEnabled(true);
  scene_->addChild(layer);
  loop().dragAt(0.0, {100, 100}, {160, 100}, 0.1, 1);
  advance(0.5);
  ASSERT_EQ(layer->moved.size(), 6u);
  EXPECT_EQ(layer->moved.front().startLocation, Vec2(100, 100));
  EXPECT_EQ(layer->moved.front().previousLocation, Vec2(100, 100));
  EXPECT_EQ(layer->moved.front().location, Vec2(110, 100));
  EXPECT_EQ(layer->moved.back().location, Vec2(160, 100));
  EXPECT_EQ(layer->moved.back().delta(), Vec2(10, 0));
}

// The single layer holds on to finger 1 until it ends, so nothing of finger 2 reaches it, not even
// its end. Only then is it free to take finger 3.
TEST_F(Input, WithMultiTouchOffALayerFollowsOnlyTheFirstFinger) {
  auto single = Listener::create("single", &seen_);
  single->setMultiTouchEnabled(false);
  auto multi = Listener::create("multi", &seen_);
  scene_->addChild(single);
  scene_->addChild(multi);
  loop().queueTouchBegan(1, {10, 10});
  loop().queueTouchBegan(2, {20, 20});
  loop().queueTouchMoved(2, {25, 25});
  loop().queueTouchMoved(1, {15, 15});
  loop().queueTouchEnded(2, {25, 25});
  loop().queueTouchEnded(1, {15, 15});
  loop().queueTouchBegan(3, {30, 30});
  advanceFrames(1);
  std::vector<std::string> singleSaw;
  for (const auto& s : seen_) {
    if (s.who == "single") singleSaw.push_back(s.what + std::to_string(s.id));
  }
  EXPECT_EQ(singleSaw, (std::vector<std::string>{"began1", "moved1", "ended1", "began3"}));
  // The multi layer was added later at the same z, so it hears each touch first. The lone "multi"
  // in the middle is finger 2.
  EXPECT_EQ(who("began"),
            (std::vector<std::string>{"multi", "single", "multi", "multi", "single"}));
}

// Input made during a pause is dropped, not held back: the two frames after resuming would show
// any late delivery. The last tap proves that delivery works again.
TEST_F(Input, NothingIsDeliveredWhilePausedOrLater) {
  auto layer = Listener::create("l", &seen_);
  scene_->addChild(layer);
  director().pause();
  tap(50, 50);
  back();
  director().resume();
  advanceFrames(2);
  EXPECT_TRUE(seen_.empty());
  tap(50, 50);
  EXPECT_EQ(who("began"), (std::vector<std::string>{"l"}));
}

// A finger lifted while the game could not answer (sent to the background
// mid-touch) must not leave a layer waiting for it for ever: the layers that
// saw it go down hear it cancelled, and the next touch is theirs again.
TEST_F(Input, AFingerLiftedWhilePausedIsCancelledAndFreesTheLayer) {
  auto single = Listener::create("single", &seen_);
  // With one finger at a time, the layer is tied to finger 1 after its start. Without the cancel
  // it would ignore finger 2 below.
  single->setMultiTouchEnabled(false);
  scene_->addChild(single);
  loop().queueTouchBegan(1, {10, 10});
  advanceFrames(1);
  director().pause();
  // The lift is queued and its frame run while still paused, so the layer never gets an "ended"
  // for finger 1.
  loop().queueTouchEnded(1, {12, 12});
  advanceFrames(1);
  director().resume();
  tap(30, 30, 2);
  std::vector<std::string> saw;
  for (const auto& s : seen_) saw.push_back(s.what + std::to_string(s.id));
  EXPECT_EQ(saw, (std::vector<std::string>{"began1", "cancelled1", "began2", "ended2"}));
}

TEST_F(Input, AHandlerThatRemovesALayerStopsItsDelivery) {
  auto top = Listener::create("top", &seen_);
  auto below = Listener::create("below", &seen_);
  scene_->addChild(below, 0);
  scene_->addChild(top, 1);
  struct Remover : Layer {
    std::shared_ptr<Layer> victim;
    void onTouchesBegan(const std::vector<Touch>&) override { victim->removeFromParent(); }
  };
  auto remover = makeNode<Remover>();
  ASSERT_NE(remover, nullptr);
  remover->victim = below;
  remover->setTouchEnabled(true);
  scene_->addChild(remover, 2);
  // The remover's victim pointer still owns the layer after this, so it outlives its removal.
  // Being out of the tree, not being destroyed, is what must end its delivery.
  below.reset();
  tap(1, 1);
  EXPECT_EQ(who("began"), (std::vector<std::string>{"top"}));
}

// The layers a touch reaches are gathered once and kept while the tree
// holds; every change between two touches (or between the two halves of
// one tap) must show in who hears the next one.
TEST_F(Input, TheLayersATouchReachesFollowEveryChangeOfTheTree) {
  auto a = Listener::create("a", &seen_);
  scene_->addChild(a, 0);
  auto holder = Node::create();  // not a layer: the walk must look inside it
  scene_->addChild(holder, 1);
  auto b = Listener::create("b", &seen_);
  // Clears the log first, so each result holds the hearers of that one tap alone.
  const auto tapped = [&] {
    seen_.clear();
    tap(5, 5);
    return who("began");
  };
  EXPECT_EQ(tapped(), (std::vector<std::string>{"a"}));
  holder->addChild(b);
  EXPECT_EQ(tapped(), (std::vector<std::string>{"b", "a"}));
  // Only the holder's z changes, not b's own, yet b must drop below a along with it.
  holder->setLocalZOrder(-1);
  EXPECT_EQ(tapped(), (std::vector<std::string>{"a", "b"}));
  a->removeFromParent();
  EXPECT_EQ(tapped(), (std::vector<std::string>{"b"}));
  holder->removeAllChildren();
  EXPECT_EQ(tapped(), (std::vector<std::string>{}));

  // A layer added by the touch's own first half hears its second half.
  struct Adder : Layer {
    std::shared_ptr<Layer> newcomer;
    void onTouchesBegan(const std::vector<Touch>&) override {
      // The newcomer joins above the adder while the start of the touch is being delivered. The
      // pointer is then dropped, so a later touch adds nothing.
      if (newcomer) parent()->addChild(newcomer, 3);
      newcomer.reset();
    }
  };
  auto adder = makeNode<Adder>();
  ASSERT_NE(adder, nullptr);
  adder->setTouchEnabled(true);
  adder->newcomer = Listener::create("late", &seen_);
  scene_->addChild(adder, 2);
  seen_.clear();
  tap(5, 5);
  // The adder logs nothing and the newcomer came too late for the start, so this list is empty.
  EXPECT_EQ(who("began"), (std::vector<std::string>{}));
  EXPECT_EQ(who("ended"), (std::vector<std::string>{"late"}));

  // A new scene's layers, not the old one's.
  auto next = Scene::create();
  next->addChild(Listener::create("next", &seen_));
  // The old scene is still held by the fixture with its layers in place, so "late" would show up
  // below if the gathered layers outlived the change.
  Director::shared().replaceScene(next);
  loop().advanceFrames(1);
  EXPECT_EQ(tapped(), (std::vector<std::string>{"next"}));
}

TEST_F(Input, ScriptedTapsAndBackPressesLandOnTheirFrames) {
  auto layer = Listener::create("l", &seen_);
  scene_->addChild(layer);
  std::vector<std::uint64_t> frames;
  struct Stamp : Layer {
    std::vector<std::uint64_t>* frames;
    void onTouchesBegan(const std::vector<Touch>&) override {
      frames->push_back(Director::shared().frameCount());
    }
    // The added 1000 tells key presses from touches in the shared list: 1061 is a press in frame
    // 61.
    void onBackKey() override { frames->push_back(1000 + Director::shared().frameCount()); }
  };
  auto stamp = makeNode<Stamp>();
  stamp->frames = &frames;
  stamp->setTouchEnabled(true);
  stamp->setBackKeyEnabled(true);
  scene_->addChild(stamp);
  loop().tapAt(0.5, {10, 10});
  loop().backAt(1.0);
  loop().advance(2.0);
  // Input for loop time 0.5 s is handled in the frame that starts then (the 31st).
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{31, 1061}));
  // 2.0 s at 60 frames a second.
  EXPECT_EQ(loop().frames(), 120u);
}

// The center is shared by the whole process, so the test empties it before and after. Owners are
// known by address alone; the values of ownerA and ownerB are never used.
TEST(Notifications, PostReachesObserversByNameAndOwnersLeave) {
  auto& nc = NotificationCenter::shared();
  nc.removeAll();
  int a = 0, b = 0, c = 0;
  int ownerA = 0, ownerB = 0;
  nc.addObserver(&ownerA, "event_come_to_foreground", [&](const std::any&) { ++a; });
  // The cast throws unless the payload is an int, so every post under this name passes one.
  nc.addObserver(&ownerB, "event_come_to_foreground",
                 [&](const std::any& d) { b += std::any_cast<int>(d); });
  nc.addObserver(&ownerA, "other", [&](const std::any&) { ++c; });
  nc.post("event_come_to_foreground", 5);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 0);
  // Takes the owner off all names at once: a stays 1 and c stays 0 below, while ownerB still adds
  // 1 to reach 6.
  nc.removeAllObservers(&ownerA);
  nc.post("event_come_to_foreground", 1);
  nc.post("other");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 6);
  EXPECT_EQ(c, 0);
  // An observer removed by an earlier one during the same post is skipped.
  nc.addObserver(&ownerA, "x", [&](const std::any&) { nc.removeAllObservers(&ownerB); });
  nc.addObserver(&ownerB, "x", [&](const std::any&) { ++b; });
  // Observers run in the order they were added, so ownerA's removes ownerB's before its turn and b
  // stays 6.
  nc.post("x");
  EXPECT_EQ(b, 6);
  EXPECT_EQ(nc.observerCount("x"), 1u);
  // The remaining observer captures locals of this test by reference, so it must not stay
  // registered after they are gone.
  nc.removeAll();
}

}  // namespace
