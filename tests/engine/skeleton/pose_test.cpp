// Setup pose, world transforms and timelines applied to the two-bone chain
// of fixtures/chain.json: "root" at (10, 20), "tip" 100 along it.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "skeleton_test_support.h"
#include "support/case_name.h"

using namespace engine;
using skeleton_test::chainData;

namespace {

constexpr float kTol = 1e-3f;

// Poses a fresh skeleton with one animation at `time` seconds.
Skeleton posed(const char* animation, float time) {
  Skeleton skeleton(chainData());
  const Animation* anim = skeleton.data().findAnimation(animation);
  // A check that does not return, since ASSERT works only in void functions. With an unknown name
  // the test fails here and the skeleton comes back in its setup pose.
  EXPECT_TRUE(anim) << animation;
  if (anim) anim->apply(skeleton, time);
  // Applying an animation changes only local values; the world values the tests read are stale
  // until this runs.
  skeleton.updateWorldTransform();
  return skeleton;
}

// Where the tip lands when the root turns by `deg` degrees.
Vec2 tipAt(float deg) {
  float r = degreesToRadians(deg);
  return {10.0f + 100.0f * std::cos(r), 20.0f + 100.0f * std::sin(r)};
}

}  // namespace

TEST(Pose, SetupPoseWorldValues) {
  Skeleton skeleton(chainData());
  const Bone* root = skeleton.findBone("root");
  const Bone* tip = skeleton.findBone("tip");
  ASSERT_TRUE(root && tip);
  // No updateWorldTransform comes first: a new skeleton already has the world values of its setup
  // pose.
  EXPECT_FLOAT_EQ(root->worldX, 10.0f);
  EXPECT_FLOAT_EQ(root->worldY, 20.0f);
  EXPECT_FLOAT_EQ(tip->worldX, 110.0f);
  EXPECT_FLOAT_EQ(tip->worldY, 20.0f);
  EXPECT_FLOAT_EQ(tip->worldScaleX(), 1.0f);
  EXPECT_EQ(skeleton.findBone("nobody"), nullptr);
}

struct ChainCase {
  const char* animation;
  float time;
  float rootDegrees;
};

class ChainPose : public ::testing::TestWithParam<ChainCase> {};

// The tip has no turn of its own in these animations, so its world angle must equal the root's and
// its place must lie on a circle of radius 100 around the root.
TEST_P(ChainPose, TipFollowsTheTurnedRoot) {
  const ChainCase& c = GetParam();
  Skeleton skeleton = posed(c.animation, c.time);
  const Bone* root = skeleton.findBone("root");
  const Bone* tip = skeleton.findBone("tip");
  EXPECT_NEAR(root->rotation, c.rootDegrees, kTol);
  Vec2 expected = tipAt(c.rootDegrees);
  EXPECT_NEAR(tip->worldX, expected.x, kTol);
  EXPECT_NEAR(tip->worldY, expected.y, kTol);
  // Angles a full turn apart are the same direction. remainder folds the difference into
  // -180..180, so a world angle of -180 against an expected 180 gives 0.
  EXPECT_NEAR(std::remainder(tip->worldRotationX() - c.rootDegrees, 360.0f), 0.0f, kTol);
  EXPECT_FLOAT_EQ(tip->rotation, 0.0f);  // its own rotation is untouched
}

// The eased curve runs through time s^3 and progress 3s^2 - 2s^3. At 0.125 s, s is 0.5 and
// progress 0.75 - 0.25 = 0.5, so 45 degrees; at 0.5 s, s is the cube root 0.7937 and progress
// about 0.89, so about 80 degrees. For the two wrap cases, think of keys 170 and -170: half way,
// the short way round is at 180 and the plain values are at 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChainPose,
    ::testing::Values(ChainCase{"linear", 0.0f, 0.0f},    // at the first key
                      ChainCase{"linear", 1.0f, 90.0f},   // at the last key
                      ChainCase{"linear", 0.25f, 22.5f},  // between keys
                      ChainCase{"linear", 7.0f, 90.0f},   // past the end: held
                      ChainCase{"stepped", 0.5f, 0.0f},   // holds until the next key
                      ChainCase{"stepped", 0.999f, 0.0f}, ChainCase{"stepped", 1.0f, 90.0f},
                      ChainCase{"bezier", 0.125f, 45.0f},  // eased: half way after an eighth
                      ChainCase{"bezier", 0.5f,
                                0.0f + 90.0f * (3 * 0.7937005f * 0.7937005f - 2 * 0.5f)},
                      ChainCase{"bezier_number", 0.125f, 45.0f},
                      ChainCase{"wrap_angle", 0.5f, 180.0f},  // "angle" keys take the short way
                      ChainCase{"wrap_value", 0.5f, 0.0f}),   // "value" keys as written
    [](const auto& each) {
      return testing_support::paramName(each, [](const ChainCase& c) {
        char at[32];
        // Several cases share an animation, and the time in the label keeps their test names
        // apart.
        std::snprintf(at, sizeof at, " at %g s", static_cast<double>(c.time));
        return std::string(c.animation) + at;
      });
    });

TEST(Pose, TranslateAndScaleAreRelativeToTheSetupPose) {
  // Keys add to the setup position and multiply the setup scale: the tip stays 100 along and moves
  // 5 up. Its own turn and scale do not shift its origin, so the world position is (10 + 100, 20 +
  // 5).
  Skeleton skeleton = posed("walk", 0.5f);
  const Bone* tip = skeleton.findBone("tip");
  EXPECT_NEAR(tip->x, 100.0f, kTol);
  EXPECT_NEAR(tip->y, 5.0f, kTol);
  EXPECT_NEAR(tip->worldX, 110.0f, kTol);
  EXPECT_NEAR(tip->worldY, 25.0f, kTol);
  EXPECT_NEAR(tip->worldScaleX(), 1.5f, kTol);
  EXPECT_NEAR(tip->worldScaleY(), 2.0f, kTol);
  EXPECT_NEAR(tip->rotation, 20.0f, kTol);
}

TEST(Pose, ChildCombinesItsOwnPoseWithItsParents) {
  Skeleton skeleton(chainData());
  // The two animations key different bones, so the second leaves the root's turn in place, and one
  // world update after both is enough.
  skeleton.data().findAnimation("linear")->apply(skeleton, 1.0f);  // root at 90
  skeleton.data().findAnimation("walk")->apply(skeleton, 0.5f);    // tip (100, 5), x1.5/x2, 20
  skeleton.updateWorldTransform();
  const Bone* tip = skeleton.findBone("tip");
  // The quarter turn of the root takes the tip's (100, 5) to (-5, 100), to which the root's
  // position is added. The angles add up as well: 90 + 20 = 110.
  EXPECT_NEAR(tip->worldX, 10.0f - 5.0f, kTol);
  EXPECT_NEAR(tip->worldY, 20.0f + 100.0f, kTol);
  EXPECT_NEAR(tip->worldRotationX(), 110.0f, kTol);
  EXPECT_NEAR(tip->worldScaleX(), 1.5f, kTol);
  EXPECT_NEAR(tip->worldScaleY(), 2.0f, kTol);
  EXPECT_NEAR(tip->rotation, 20.0f, kTol);
}

TEST(Pose, ShearAndNonUniformScaleOfTheSetupPose) {
  auto r = SkeletonJson::parse(
      R"({"bones":[{"name":"p","scaleX":2,"scaleY":3},{"name":"c","parent":"p","x":1,"y":1,"shearY":-90}]})",
      "s.json", nullptr);
  ASSERT_TRUE(r) << r.error;
  Skeleton skeleton(r.value);
  const Bone* c = skeleton.findBone("c");
  // The parent's scale multiplies the child's offset of (1, 1) axis by axis, giving (2, 3).
  EXPECT_NEAR(c->worldX, 2.0f, kTol);
  EXPECT_NEAR(c->worldY, 3.0f, kTol);
  // shearY -90 lays the y axis onto x: both axes point along world x.
  EXPECT_NEAR(c->b, 2.0f, kTol);
  EXPECT_NEAR(c->d, 0.0f, kTol);
}

TEST(Pose, SlotTimelinesSwitchAttachmentsAndBlendColour) {
  Skeleton skeleton(chainData());
  const Animation* blink = skeleton.data().findAnimation("blink");
  Slot* hand = skeleton.findSlot("hand");
  ASSERT_TRUE(hand);

  // Slots are set by apply alone, so no world update is needed here. The colour channels fade
  // evenly: at 0.1 of 0.5 s a fifth is gone, leaving 0.8.
  blink->apply(skeleton, 0.1f);
  EXPECT_EQ(hand->attachmentName, "hand");
  ASSERT_TRUE(hand->attachment);
  EXPECT_NEAR(hand->color.r, 0.8f, kTol);
  EXPECT_NEAR(hand->color.a, 0.8f, kTol);

  blink->apply(skeleton, 0.3f);
  EXPECT_EQ(hand->attachment, nullptr);

  blink->apply(skeleton, 0.5f);
  ASSERT_TRUE(hand->attachment);
  EXPECT_EQ(hand->attachment->name, "badge");
  EXPECT_NEAR(hand->color.a, 0.0f, kTol);
}

TEST(Pose, SetToSetupPoseRestoresBonesAndSlots) {
  Skeleton skeleton = posed("walk", 1.0f);
  // At 0.3 s the hand shows no attachment, so the reset has to bring one back and not merely leave
  // it alone.
  skeleton.data().findAnimation("blink")->apply(skeleton, 0.3f);
  skeleton.setToSetupPose();
  skeleton.updateWorldTransform();
  const Bone* tip = skeleton.findBone("tip");
  EXPECT_FLOAT_EQ(tip->y, 0.0f);
  EXPECT_FLOAT_EQ(tip->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(tip->rotation, 0.0f);
  EXPECT_FLOAT_EQ(tip->worldY, 20.0f);
  Slot* hand = skeleton.findSlot("hand");
  EXPECT_EQ(hand->attachmentName, "hand");
  ASSERT_TRUE(hand->attachment);
  EXPECT_NEAR(hand->color.g, 0.0f, kTol);  // the setup colour ff000080
  EXPECT_NEAR(hand->color.a, 128.0f / 255.0f, kTol);
}

TEST(Pose, SkinLooksUpItsOwnAttachmentsThenTheDefaultOnes) {
  Skeleton skeleton(chainData());
  EXPECT_FALSE(skeleton.setSkin("nonesuch"));
  // The slots are looked up again by setSkin itself: the attachments below are read with no reset
  // or animation in between.
  ASSERT_TRUE(skeleton.setSkin("gold"));
  const Slot* hand = skeleton.findSlot("hand");
  const Slot* arm = skeleton.findSlot("arm");
  ASSERT_TRUE(hand->attachment);
  EXPECT_EQ(hand->attachment->path, "badge");
  EXPECT_FLOAT_EQ(hand->attachment->width, 10.0f);
  ASSERT_TRUE(arm->attachment);  // only in "default"
  EXPECT_FLOAT_EQ(arm->attachment->width, 100.0f);
}

TEST(Pose, AttachmentQuadIsPlacedByItsBone) {
  Skeleton skeleton = posed("linear", 1.0f);  // root turned 90 degrees
  std::array<Vec2, 4> q{};
  // The quad is in world coordinates, so it depends on the world update that posed has already
  // made.
  ASSERT_TRUE(skeleton.attachmentQuad(*skeleton.findSlot("arm"), q));
  // (0, -10)..(100, 10) around the root at (10, 20), turned a quarter.
  EXPECT_NEAR(q[0].x, 20.0f, kTol);
  EXPECT_NEAR(q[0].y, 20.0f, kTol);
  // The upper right corner (100, 10) turns to (-10, 100) and lands at (0, 120).
  EXPECT_NEAR(q[2].x, 0.0f, kTol);
  EXPECT_NEAR(q[2].y, 120.0f, kTol);
}

TEST(Pose, AttachmentKeyedLateShowsTheSetupOneBeforeItsKey) {
  // "open" is the setup attachment; the animation closes the eye at 0.5 s.
  auto r = SkeletonJson::parse(
      R"({"bones":[{"name":"root"}],
          "slots":[{"name":"eye","bone":"root","attachment":"open"}],
          "skins":{"default":{"eye":{"open":{"width":2,"height":2},
                                     "shut":{"width":2,"height":1}}}},
          "animations":{"blink":{"slots":{"eye":{"attachment":[
              {"time":0.5,"name":"shut"},{"time":0.75,"name":null}]}}}}})",
      "eye.json", nullptr);
  ASSERT_TRUE(r) << r.error;
  Skeleton skeleton(r.value);
  const Animation* blink = skeleton.data().findAnimation("blink");
  Slot* eye = skeleton.findSlot("eye");
  struct Case {
    float time;
    const char* shown;
  };
  // 0.1 again after 0.9: a loop coming round does not keep the hidden eye.
  for (Case c : {Case{0.1f, "open"}, Case{0.5f, "shut"}, Case{0.6f, "shut"}, Case{0.9f, ""},
                 Case{0.1f, "open"}}) {
    // The same skeleton takes the times in turn with no reset between them, so apply must set the
    // setup attachment itself when the time lies before the first key.
    blink->apply(skeleton, c.time);
    EXPECT_EQ(eye->attachmentName, c.shown) << "at " << c.time;
    // Name and attachment are checked separately, so a slot that changed its name but kept the old
    // picture would be caught.
    EXPECT_EQ(eye->attachment != nullptr, *c.shown != '\0') << "at " << c.time;
  }
}
