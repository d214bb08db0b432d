// SkeletonNode on fixtures/chain.json + chain.atlas: loading, drawing in slot
// order, boxes, bone values, sharing of parsed data, bad files, and its
// per-frame update inside a running scene.
#include "engine/skeleton/skeleton_node.h"

#include <gtest/gtest.h>

#include "engine/base/files.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "skeleton_test_support.h"
#include "support/harness.h"

using namespace engine;

namespace {

// One drawTriangles call as the renderer received it. Vertices and indices are copies, so they can
// be read after drawing; the texture is a plain pointer and is good only while something else
// keeps the texture alive.
struct DrawCall {
  const Texture* texture;
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  BlendMode blend;
};

// Stands in for a real renderer and keeps the calls in the order they arrive, which is how the
// tests see the slot order.
class RecordingRenderer : public Renderer {
 public:
  void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendMode blend) override {
    calls.push_back(DrawCall{texture, std::vector<Vertex>(vertices, vertices + vertexCount),
                             std::vector<int>(indices, indices + indexCount), blend});
  }
  // Clipping is ignored, so the recorded geometry is never cut.
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::vector<DrawCall> calls;
};

class SkeletonNodeTest : public testing_support::EngineHarness {
 protected:
  // The engine harness is set up first and torn down last, so the shared search paths are changed
  // and restored while it is running. With the fixture folder as the only path, a name such as
  // "nowhere.json" cannot turn up elsewhere.
  void SetUp() override {
    EngineHarness::SetUp();
    savedPaths_ = Files::shared().searchPaths();
    Files::shared().setSearchPaths({skeleton_test::fixturePath("")});
  }
  void TearDown() override {
    Files::shared().setSearchPaths(savedPaths_);
    EngineHarness::TearDown();
  }
  static std::shared_ptr<SkeletonNode> chain() {
    return SkeletonNode::create("chain.json", "chain.atlas");
  }
  // Calls draw directly with the given world transform, so a node can be tested without a scene
  // and its own position plays no part.
  static std::vector<DrawCall> drawn(SkeletonNode& node, const AffineTransform& world = {}) {
    RecordingRenderer r;
    node.draw(r, world);
    return r.calls;
  }

 private:
  std::vector<std::string> savedPaths_;
};

// The tolerance allows for float rounding from the sine and cosine of turned boxes.
void expectBox(const Rect& box, float x, float y, float w, float h) {
  EXPECT_NEAR(box.origin.x, x, 1e-3);
  EXPECT_NEAR(box.origin.y, y, 1e-3);
  EXPECT_NEAR(box.size.width, w, 1e-3);
  EXPECT_NEAR(box.size.height, h, 1e-3);
}

}  // namespace

TEST_F(SkeletonNodeTest, LoadsFilesAndDrawsRegionsInSlotOrder) {
  auto node = chain();
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->hasSkeleton());
  auto calls = drawn(*node, AffineTransform{1, 0, 0, 1, 500, 300});
  ASSERT_EQ(calls.size(), 2u);

  const DrawCall& arm = calls[0];
  ASSERT_TRUE(arm.texture);
  EXPECT_EQ(arm.texture->width(), 64);  // chain.png, found beside the atlas
  EXPECT_EQ(arm.blend, BlendMode::Alpha);
  ASSERT_EQ(arm.vertices.size(), 4u);
  // Four corners make two triangles, so six indices.
  EXPECT_EQ(arm.indices.size(), 6u);
  EXPECT_FLOAT_EQ(arm.vertices[0].position.x, 510.0f);  // (10, 10) under the world transform
  EXPECT_FLOAT_EQ(arm.vertices[0].position.y, 310.0f);
  // The root stands at (10, 20) and the arm spans (0, -10) to (100, 10) from it, so (10, 10) to
  // (110, 30) in the node. The world transform adds (500, 300).
  EXPECT_FLOAT_EQ(arm.vertices[2].position.x, 610.0f);
  EXPECT_FLOAT_EQ(arm.vertices[2].position.y, 330.0f);
  EXPECT_FLOAT_EQ(arm.vertices[0].uv.y, 10.0f / 32.0f);
  EXPECT_EQ(arm.vertices[0].color, (Color4B{255, 255, 255, 255}));

  const DrawCall& hand = calls[1];
  EXPECT_EQ(hand.blend, BlendMode::Additive);
  // Both regions are on one page, and equal pointers show that they share one texture object.
  EXPECT_EQ(hand.texture, arm.texture);
  EXPECT_EQ(hand.vertices[0].color, (Color4B{255, 0, 0, 128}));  // slot colour ff000080
}

TEST_F(SkeletonNodeTest, NodeColourAndOpacityMultiplySlotAndAttachmentColour) {
  auto node = chain();
  node->setColor(Color3B{128, 255, 64});
  node->setOpacity(128);
  ASSERT_TRUE(node->setSkin("gold"));  // hand shows "badge" tinted ffd700
  auto calls = drawn(*node);
  ASSERT_EQ(calls.size(), 2u);
  // The arm's slot and attachment are white, so the node's colour comes through unchanged. For the
  // hand, green is lost to the slot's 0, and alpha is 128 x 128 / 255 = 64.25, stored as 64.
  EXPECT_EQ(calls[0].vertices[0].color, (Color4B{128, 255, 64, 128}));
  // node (128,255,64,128) x slot (255,0,0,128) x attachment (255,215,0,255)
  EXPECT_EQ(calls[1].vertices[0].color, (Color4B{128, 0, 0, 64}));
  EXPECT_EQ(calls[1].texture->width(), 32);  // the badge lives on the second page
  // An unknown skin is reported by the return value and by a log line with its name.
  EXPECT_FALSE(node->setSkin("nonesuch"));
  EXPECT_TRUE(logged("Skeleton skin not found: nonesuch"));
}

TEST_F(SkeletonNodeTest, HiddenSlotDrawsNothing) {
  auto node = chain();
  node->setAnimation(0, "blink", false);
  node->update(0.3f);  // the hand is hidden between 0.25 s and 0.5 s
  EXPECT_EQ(drawn(*node).size(), 1u);
  // The time is now 0.6 s, past the 0.5 s end. The animation does not loop, so its last values
  // hold, and a slot with zero alpha gives no draw call at all.
  node->update(0.3f);
  EXPECT_EQ(drawn(*node).size(), 1u);  // shown again, but faded to nothing
  // This resets attachment and colour without another update, so the track does not get to
  // overwrite them before the next draw.
  node->setSlotsToSetupPose();
  EXPECT_EQ(drawn(*node).size(), 2u);
}

TEST_F(SkeletonNodeTest, BoundingBoxOfARotatedScaledSkeleton) {
  auto node = chain();
  // Setup pose in the node's space: arm (10, 10)-(110, 30), hand (102, 15)-(118, 23).
  expectBox(node->localBounds(), 10, 10, 108, 20);
  node->setPosition(200, 100);
  node->setScale(2.0f);
  node->setRotation(90.0f);  // clockwise: (x, y) -> (y, -x)
  // Doubling (10, 10)-(118, 30) gives (20, 20)-(236, 60). The clockwise turn makes that x 20 to 60
  // and y -236 to -20, and the position (200, 100) moves it to x 220 to 260 and y -136 to 80.
  expectBox(node->boundingBox(), 220, -136, 40, 216);
  EXPECT_TRUE(node->boundingBox().containsPoint(Vec2(240, 0)));

  // The box follows the pose: the root turned 90 degrees counter-clockwise
  // stands the chain upright in the node's space.
  node->setRotation(0.0f);
  node->setAnimation(1, "linear", false);
  // One second takes "linear" to its last key, where the root is at 90 degrees.
  node->update(1.0f);
  // arm (0, 20)-(20, 120), hand (7, 112)-(15, 128)
  expectBox(node->localBounds(), 0, 20, 20, 108);
  // The local box (0, 20)-(20, 128) doubles to (0, 40)-(40, 256), then moves by (200, 100). The
  // node's scale of 2 is still set; only its rotation was cleared.
  expectBox(node->boundingBox(), 200, 140, 40, 216);

  // A zero scale squashes the box to no width. It must count as empty, or a point on the remaining
  // line, such as the node's own position, would still hit.
  node->setScaleX(0.0f);
  EXPECT_TRUE(node->boundingBox().isEmpty());
  EXPECT_FALSE(node->boundingBox().containsPoint(Vec2(200, 100)));
}

TEST_F(SkeletonNodeTest, BoneValuesAreInTheNodesOwnSpace) {
  auto node = chain();
  node->setAnimation(1, "wrap_value", false);  // its first frame shows at once
  EXPECT_NEAR(node->findBone("root")->rotation, 170.0f, 1e-4);
  // The tip sits 100 along the turned root, whose y is 20. The sine of 170 degrees is about
  // 0.1736, so worldY is about 37.4.
  EXPECT_NEAR(node->findBone("tip")->worldY, 20.0f + 100.0f * std::sin(degreesToRadians(170.0f)),
              1e-3);
  // Position and scale are set only to show that they do not enter the bone values: the expected
  // numbers below contain neither.
  node->setPosition(500, 400);
  node->setScale(3.0f);
  node->setAnimation(1, "linear", true);
  // The two tracks move different bones, "linear" the root and "walk" the tip, so both show in the
  // pose at once.
  node->setAnimation(2, "walk", true);
  node->update(0.5f);
  const Bone* tip = node->findBone("tip");
  ASSERT_TRUE(tip);
  // Root at 45 degrees, tip at (100, 5) in it, turned 20 and scaled 1.5 x 2.
  float r = degreesToRadians(45.0f);
  // With cosine and sine of 45 degrees both about 0.7071, worldX is 10 + 70.71 - 3.54, about
  // 77.18, and worldY is 20 + 70.71 + 3.54, about 94.25.
  EXPECT_NEAR(tip->worldX, 10 + 100 * std::cos(r) - 5 * std::sin(r), 1e-3);
  EXPECT_NEAR(tip->worldY, 20 + 100 * std::sin(r) + 5 * std::cos(r), 1e-3);
  EXPECT_NEAR(tip->worldScaleX(), 1.5f, 1e-4);
  EXPECT_NEAR(tip->worldScaleY(), 2.0f, 1e-4);
  EXPECT_NEAR(tip->rotation, 20.0f, 1e-4);
  EXPECT_EQ(node->findBone("nobody"), nullptr);

  node->setToSetupPose();  // world values follow at once
  // The pointer taken earlier still reads the live bone, so no new lookup is needed. In the setup
  // pose its x is the root's 10 plus 100.
  EXPECT_FLOAT_EQ(tip->worldX, 110.0f);
  EXPECT_FLOAT_EQ(tip->rotation, 0.0f);
}

TEST_F(SkeletonNodeTest, SharedDataOutlivesADestroyedNode) {
  SkeletonAsset asset = loadSkeletonAsset("chain.json", "chain.atlas");
  ASSERT_TRUE(asset);
  // A weak pointer watches the data without keeping it alive, so it shows when the last owner lets
  // go.
  std::weak_ptr<const SkeletonData> watch = asset.data;
  auto first = SkeletonNode::create(asset);
  auto second = SkeletonNode::create(asset.data, asset.atlas);
  EXPECT_EQ(first->skeletonData(), second->skeletonData());

  auto scene = Scene::create();
  scene->addChild(first);
  scene->addChild(second);
  run(scene);
  first->setAnimation(1, "linear", true);
  second->setAnimation(1, "walk", true);
  advance(0.25);
  // The scene owns its children too, so a node is destroyed only after both removeChild and the
  // reset of the local pointer.
  scene->removeChild(first);
  first.reset();
  asset = SkeletonAsset{};  // only the second node holds the data now
  ASSERT_FALSE(watch.expired());

  advance(0.25);
  const Bone* tip = second->findBone("tip");
  // "walk" lifts the tip by 10 over one second, so 0.5 s gives 5. The second node plays on
  // undisturbed after the first is gone.
  EXPECT_NEAR(tip->y, 5.0f, 0.01f);
  EXPECT_EQ(drawn(*second).size(), 2u);
  scene->removeChild(second);
  second.reset();
  // Expiry here shows that nothing beyond the nodes and the asset holds the parsed data, not even
  // the loader.
  EXPECT_TRUE(watch.expired());
}

TEST_F(SkeletonNodeTest, UpdatesEveryFrameOnlyWhileInTheRunningScene) {
  auto node = chain();
  node->setAnimation(1, "linear", true);
  auto scene = Scene::create();
  run(scene);
  advance(0.25);
  // The 0.25 s that passed outside the tree are not made up later: the node starts from zero when
  // it is added.
  EXPECT_FLOAT_EQ(node->findBone("root")->rotation, 0.0f);  // not in the tree yet

  scene->addChild(node);
  advance(0.5);
  EXPECT_NEAR(node->findBone("root")->rotation, 45.0f, 0.01f);

  node->setTimeScale(0.5f);
  advance(0.5);
  // At half speed 0.5 s counts as 0.25 s, so the animation stands at 0.75 s, and 0.75 x 90 = 67.5
  // degrees.
  EXPECT_NEAR(node->findBone("root")->rotation, 67.5f, 0.01f);

  scene->removeChild(node);
  advance(0.5);
  EXPECT_NEAR(node->findBone("root")->rotation, 67.5f, 0.01f);
  // The time scale and track position survive the removal. Another 0.5 s adds 0.25 s and brings
  // the animation to 1 s, or 90 degrees.
  scene->addChild(node);  // back after a cleanup: scheduled again
  advance(0.5);
  EXPECT_NEAR(node->findBone("root")->rotation, 90.0f, 0.01f);
}

TEST_F(SkeletonNodeTest, QueuedAnimationPlaysThroughTheScene) {
  auto node = chain();
  auto scene = Scene::create();
  scene->addChild(node);
  run(scene);
  node->setToSetupPose();
  node->setAnimation(1, "short", false);
  // A delay of 0 queues the animation for the end of the one before it, not for at once.
  node->addAnimation(1, "linear", true, 0.0f);
  advance(0.75);  // "short" ends at 0.5 s; "linear" 0.25 s in
  EXPECT_EQ(node->animationState().current(1)->animation->name, "linear");
  EXPECT_NEAR(node->findBone("root")->rotation, 22.5f, 0.05f);
}

// The reader's failure takes two neighbouring log lines. The first is compared whole, the second
// only by a part of its text.
struct BadFiles {
  const char* label;
  const char* json;
  const char* atlas;
  const char* firstLine;
  const char* detail;  // part of the reader's own line
};

// The node fixture is not a parameterised one, so the parameter interface is added beside it to
// make TEST_P work with the same set-up.
class SkeletonNodeBadFiles : public SkeletonNodeTest,
                             public ::testing::WithParamInterface<BadFiles> {};

TEST_P(SkeletonNodeBadFiles, LogsAndGivesANodeThatDrawsNothing) {
  const BadFiles& c = GetParam();
  auto node = SkeletonNode::create(c.json, c.atlas);
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->hasSkeleton());
  auto at = std::find(logs().begin(), logs().end(), std::string(c.firstLine));
  ASSERT_NE(at, logs().end()) << c.firstLine;
  // The detail is expected on the very next line, so its presence is checked before it is read.
  ASSERT_NE(at + 1, logs().end());
  EXPECT_NE((at + 1)->find(c.detail), std::string::npos) << *(at + 1);

  EXPECT_TRUE(drawn(*node).empty());
  EXPECT_TRUE(node->boundingBox().isEmpty());
  EXPECT_EQ(node->findBone("root"), nullptr);
  // Calls that need data must report failure through a false or null result, so game code can go
  // on with a node that failed to load.
  EXPECT_FALSE(node->setAnimation(1, "idle1", true));
  EXPECT_FALSE(node->addAnimation(1, "idle1", true, 0.0f));
  EXPECT_FALSE(node->setSkin("default"));
  node->setToSetupPose();
  auto scene = Scene::create();
  scene->addChild(node);
  // Running frames in a scene also takes the empty node through the regular update and draw path,
  // which has to cope without data.
  run(scene);
  advance(0.1);
}

// Each row pairs one bad file with a good partner, so the first log line shows which of the two
// was blamed. The labels already have the form GoogleTest accepts and are used as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonNodeBadFiles,
    ::testing::Values(
        BadFiles{"missing_atlas", "chain.json", "nowhere.atlas", "Error reading atlas file.",
                 "nowhere.atlas: the file cannot be read"},
        BadFiles{"bad_atlas", "chain.json", "bad.atlas", "Error reading atlas file.",
                 "bad.atlas:4: bad value for \"xy\""},
        BadFiles{"missing_json", "nowhere.json", "chain.atlas", "Error reading skeleton data file.",
                 "nowhere.json: the file cannot be read"},
        BadFiles{"broken_json", "broken.json", "chain.atlas", "Error reading skeleton data file.",
                 "broken.json: [json.exception.parse_error.101] parse error at line 4"},
        BadFiles{"unknown_parent", "unknown_parent.json", "chain.atlas",
                 "Error reading skeleton data file.", "unknown parent \"shoulder\""},
        BadFiles{"bone_cycle", "cycle.json", "chain.atlas", "Error reading skeleton data file.",
                 "bone cycle"},
        BadFiles{"missing_region", "missing_region.json", "chain.atlas",
                 "Error reading skeleton data file.",
                 "region \"wing\" of attachment \"wing\" is not in the atlas"},
        BadFiles{"non_finite", "huge_number.json", "chain.atlas",
                 "Error reading skeleton data file.",
                 "huge_number.json: the number is not finite"}),
    [](const auto& param) { return std::string(param.param.label); });

// Here no file is read at all: a null data pointer handed to create must give the same empty node
// as a failed load, and update must do nothing on it.
TEST_F(SkeletonNodeTest, NullDataGivesANodeThatDrawsNothing) {
  auto node = SkeletonNode::create(std::shared_ptr<const SkeletonData>());
  ASSERT_TRUE(node);
  EXPECT_FALSE(node->hasSkeleton());
  EXPECT_TRUE(drawn(*node).empty());
  node->update(1.0f / 60.0f);
}
