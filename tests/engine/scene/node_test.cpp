// The node tree: drawing order, geometry and hit boxes, and what leaving the
// tree does to a node's actions and callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/renderer.h"
#include "engine/scene/layer.h"
#include "support/harness.h"

namespace {

using namespace engine;
using testing_support::EngineHarness;

class NullRenderer : public Renderer {
 public:
  void drawTriangles(const Texture*, const Vertex*, int, const int*, int, BlendMode) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
};

// A node that appends its label to a shared list when drawn, which turns drawing order into
// something to compare. The list is borrowed through a plain pointer and must outlive the node.
class Named : public Node {
 public:
  explicit Named(std::string n, std::vector<std::string>* out) : label(std::move(n)), drawn(out) {}
  void draw(Renderer&, const AffineTransform&) override { drawn->push_back(label); }
  std::string label;
  std::vector<std::string>* drawn;
};

// Draws the whole subtree once. Labels are added to what the list already holds, so the caller
// clears it between passes.
void drawOrder(Node& root) {
  NullRenderer r;
  root.visit(r, AffineTransform::identity());
}

TEST(NodeOrder, EqualZKeepsAddingOrderNegativeZDrawsBehindTheParent) {
  std::vector<std::string> drawn;
  auto root = std::make_shared<Named>("root", &drawn);
  auto add = [&](const std::string& n, int z) {
    auto c = std::make_shared<Named>(n, &drawn);
    root->addChild(c, z);
    return c;
  };
  add("a", 0);
  auto b = add("b", 1);
  add("c", 0);
  add("back", -1);
  add("d", 1);
  add("e", 0);
  drawOrder(*root);
  EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "a", "c", "e", "b", "d"}));
  // A node given a z-order anew goes on top of its equals.
  drawn.clear();
  // The value is the one b already has. Skipping the call as no change would leave b before d and
  // break the order expected here.
  b->setLocalZOrder(1);
  drawOrder(*root);
  EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "a", "c", "e", "d", "b"}));
  // Hidden nodes hide their children.
  drawn.clear();
  root->setVisible(false);
  drawOrder(*root);
  EXPECT_TRUE(drawn.empty());
}

class Geometry : public EngineHarness {};

TEST_F(Geometry, LayerIsPlacedByItsCornerAndShrinksTowardsItsAnchor) {
  auto layer = Layer::create();
  EXPECT_EQ(layer->contentSize(), Size(1024, 768));
  layer->setAnchorPoint({0.5f, 1.0f});
  layer->setPosition(100, 50);
  EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(100, 50));
  layer->setScale(1.0f, 0.5f);
  // The top edge stays where it was; the bottom comes up by half the height.
  EXPECT_EQ(layer->convertToWorldSpace({512, 768}), Vec2(612, 818));
  // Scaling pivots on y = 768, the anchor's height in the layer: the bottom lands at 50 + 768 x (1
  // - 0.5) = 434 and the top at 434 + 384 = 818.
  EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(100, 434));
}

TEST_F(Geometry, HitTestsThroughAMovedAndScaledLayer) {
  auto scene = Scene::create();
  auto layer = Layer::create();
  layer->setAnchorPoint({0.5f, 1.0f});
  layer->setPosition(100, 50);
  layer->setScale(1.0f, 0.5f);
  scene->addChild(layer);
  auto balloon = Node::create();
  balloon->setContentSize({100, 50});
  balloon->setAnchorPoint({0.5f, 0.5f});
  balloon->setPosition(200, 300);
  balloon->setScale(2.0f);
  layer->addChild(balloon);

  // The box is in the layer's coordinates: 100 x 50 doubled is 200 x 100, and centred on (200,
  // 300) it starts at (100, 250).
  EXPECT_EQ(balloon->boundingBox(), Rect(100, 250, 200, 100));
  struct Case {
    Vec2 world;
    bool hit;
  };
  // World (design) points: layer x = world x - 100 + 0, layer y = (world y - 434) / 0.5.
  const Case cases[] = {
      {{300, 584}, true},  // the balloon's centre
      {{200, 559}, true},  // lower left corner, edges included
      {{400, 609}, true},  // upper right corner
      {{199.5f, 584}, false}, {{300, 610}, false},
  };
  for (const auto& c : cases) {
    // The point goes back through the layer's transform first. World (400, 609) becomes (300,
    // 350), the box's far corner and still a hit; (300, 610) becomes (200, 352), just above the
    // top edge at 350.
    Vec2 local = layer->convertToNodeSpace(c.world);
    EXPECT_EQ(balloon->boundingBox().containsPoint(local), c.hit) << c.world.x << "," << c.world.y;
  }
  // Popped: scale 0 holds no point, not even its own centre.
  balloon->setScale(0.0f);
  EXPECT_TRUE(balloon->boundingBox().isEmpty());
  // Edges count as inside, so a box shrunk to a point could still claim that point. An empty box
  // has to refuse it outright.
  EXPECT_FALSE(balloon->boundingBox().containsPoint({200, 300}));
  EXPECT_FALSE(balloon->boundingBox().containsPoint(layer->convertToNodeSpace({300, 584})));
}

TEST_F(Geometry, RotationIsClockwiseAndConversionsRoundTrip) {
  auto n = Node::create();
  n->setPosition(50, 60);
  n->setRotation(90.0f);
  // A quarter turn clockwise with y up takes (10, 0) to (0, -10); adding the position gives (50,
  // 50). The other direction would give y = 70.
  Vec2 p = n->convertToWorldSpace({10, 0});
  EXPECT_NEAR(p.x, 50, 1e-4);
  EXPECT_NEAR(p.y, 50, 1e-4);
  n->setSkewX(10.0f);
  n->setScale(1.5f, 0.75f);
  Vec2 back = n->convertToNodeSpace(n->convertToWorldSpace({7, -3}));
  EXPECT_NEAR(back.x, 7, 1e-4);
  EXPECT_NEAR(back.y, -3, 1e-4);
}

TEST_F(Geometry, WindowPixelsStretchOverTheDesignArea) {
  struct Case {
    Size window;
    Vec2 pixel;
    Vec2 design;
  };
  const Case cases[] = {
      {{1024, 768}, {0, 0}, {0, 768}},
      {{2048, 1536}, {2048, 1536}, {1024, 0}},
      {{800, 480}, {400, 240}, {512, 384}},
      {{1280, 720}, {320, 180}, {256, 576}},
  };
  for (const auto& c : cases) {
    director().setWindowSize(c.window);
    // The axes stretch independently and y flips, as pixels count down from the top. For 1280 x
    // 720, x is 320 / 1280 x 1024 = 256 and y is (1 - 180 / 720) x 768 = 576.
    Vec2 d = director().windowToDesign(c.pixel);
    EXPECT_NEAR(d.x, c.design.x, 1e-3);
    EXPECT_NEAR(d.y, c.design.y, 1e-3);
    Vec2 px = director().designToWindow(c.design);
    EXPECT_NEAR(px.x, c.pixel.x, 1e-3);
    EXPECT_NEAR(px.y, c.pixel.y, 1e-3);
  }
  // A width of zero would leave the conversion dividing by zero, so the size is refused and that
  // of the last case stays.
  director().setWindowSize({0, 100});
  EXPECT_EQ(director().windowSize(), Size(1280, 720));
}

class Tree : public EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    scene_ = Scene::create();
    run(scene_);
  }
  ScenePtr scene_;
};

TEST_F(Tree, RemovingWithCleanupStopsTheWholeSubtree) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  scene_->addChild(parent);
  int calls = 0;
  child->schedule([&](float) { ++calls; }, "tick", 0.0f);
  child->runAction(MoveBy::create(1.0f, {100, 0}));
  advanceFrames(3);
  EXPECT_TRUE(child->isRunning());
  // Cleanup is asked of the parent but checked on the child, so it has to go down the subtree. The
  // local pointers keep both nodes alive: the child falls silent because it was stopped, not
  // freed.
  parent->removeFromParent(true);
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(child->numberOfRunningActions(), 0u);
  EXPECT_FALSE(child->isScheduled("tick"));
  Vec2 where = child->position();
  advanceFrames(10);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(child->position(), where);
}

TEST_F(Tree, RemovingWithoutCleanupPausesAndReAddingResumes) {
  auto n = Node::create();
  scene_->addChild(n);
  n->runAction(MoveBy::create(1.0f, {60, 0}));
  advanceFrames(30);
  // Half of the move is done. The action is kept but gets no time outside the tree, then covers
  // the other 30 units under a new parent.
  n->removeFromParent(false);
  advanceFrames(30);
  EXPECT_FLOAT_EQ(n->position().x, 30);
  auto other = Node::create();
  scene_->addChild(other);
  other->addChild(n);
  advanceFrames(30);
  EXPECT_FLOAT_EQ(n->position().x, 60);
}

TEST_F(Tree, ANodeIsAddedOnceAndFreedNodesLeaveNothingBehind) {
  auto a = Node::create();
  auto b = Node::create();
  scene_->addChild(a);
  b->addChild(a);
  EXPECT_EQ(a->parent(), scene_.get());
  EXPECT_TRUE(logged("addChild: the node already has a parent"));
  a->addChild(scene_);
  EXPECT_TRUE(logged("cannot be added below itself"));

  std::weak_ptr<Node> watch;
  {
    auto temp = Node::create();
    watch = temp;
    // The node never enters the tree, so temp is its owner. A strong reference held by the endless
    // action or the timer would keep it alive past the scope.
    temp->runAction(RepeatForever::create(MoveBy::create(1.0f, {1, 0})));
    temp->schedule([](float) {}, "k", 0.1f);
  }
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(director().actionManager().totalActions(), 0u);
  EXPECT_EQ(director().scheduler().timerCount(), 0u);
  advanceFrames(10);
}

TEST_F(Tree, ChildByTagAndEnterExitFollowTheRunningScene) {
  auto n = Node::create();
  scene_->addChild(n, 3, 77);
  EXPECT_EQ(scene_->childByTag(77), n);
  EXPECT_EQ(n->localZOrder(), 3);
  EXPECT_TRUE(n->isRunning());
  EXPECT_FALSE(n->isPaused());
  scene_->removeAllChildren();
  EXPECT_EQ(scene_->childCount(), 0u);
  EXPECT_FALSE(n->isRunning());
  EXPECT_TRUE(n->hasLeftTree());
}

}  // namespace
