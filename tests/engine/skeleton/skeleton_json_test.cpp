/*
 * Feeds skeleton JSON to SkeletonJson::parse and checks the data or the error that comes back. The
 * good cases mostly go through the shared chain fixture, built with its atlas by chainData, and
 * small inline documents cover what the fixture does not. Parsing gives a result that is true with
 * a value or false with an error text, so tests check it before they touch the value. Content the
 * engine does not play is skipped with a log line, while malformed content fails the whole parse.
 * The table of bad inputs runs one test body over many broken documents.
 */
#include "engine/skeleton/skeleton_json.h"

#include <gtest/gtest.h>

#include "engine/skeleton/skeleton.h"
#include "skeleton_test_support.h"

using namespace engine;
using skeleton_test::chainAtlas;
using skeleton_test::chainData;
using skeleton_test::LogRecorder;
using skeleton_test::readFixture;

// A parent is held as an index into bones, with -1 for the root. The root at 0 and its child at 1
// show the order callers can rely on: a parent's index is lower than its child's.
TEST(SkeletonJson, ReadsBonesParentsFirstWhateverTheFileOrder) {
  auto data = chainData();
  ASSERT_TRUE(data);
  ASSERT_EQ(data->bones.size(), 2u);
  EXPECT_EQ(data->bones[0].name, "root");
  EXPECT_EQ(data->bones[0].parent, -1);
  EXPECT_EQ(data->bones[1].name, "tip");
  EXPECT_EQ(data->bones[1].parent, 0);
  EXPECT_FLOAT_EQ(data->bones[1].x, 100.0f);
  EXPECT_FLOAT_EQ(data->bones[1].length, 50.0f);
  EXPECT_EQ(data->hash, "chain-fixture");
  EXPECT_EQ(data->version, "1");
}

TEST(SkeletonJson, ReadsSlotsWithColourAndBlend) {
  auto data = chainData();
  ASSERT_TRUE(data);
  ASSERT_EQ(data->slots.size(), 2u);
  const SlotData& hand = data->slots[1];
  EXPECT_EQ(hand.name, "hand");
  EXPECT_EQ(hand.bone, 1);
  EXPECT_EQ(hand.attachment, "hand");
  EXPECT_EQ(hand.blend, BlendMode::Additive);
  EXPECT_FLOAT_EQ(hand.color.r, 1.0f);
  EXPECT_FLOAT_EQ(hand.color.g, 0.0f);
  // The alpha byte is 128, which becomes 128 / 255, about 0.502 and not exactly one half, so the
  // expected value is written as the fraction.
  EXPECT_NEAR(hand.color.a, 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(data->slots[0].blend, BlendMode::Alpha);
  EXPECT_FLOAT_EQ(data->slots[0].color.a, 1.0f);
}

// Corner 0 is the lower left and corner 2 the upper right, both relative to the bone. The two
// opposite corners are enough to pin down an unrotated box.
TEST(SkeletonJson, RegionCornersFollowSizeOffsetAndTrim) {
  auto data = chainData();
  ASSERT_TRUE(data);
  const RegionAttachment* arm = data->defaultSkin()->find(0, "arm");
  ASSERT_TRUE(arm);
  EXPECT_FLOAT_EQ(arm->offsets[0].x, 0.0f);
  EXPECT_FLOAT_EQ(arm->offsets[0].y, -10.0f);
  EXPECT_FLOAT_EQ(arm->offsets[2].x, 100.0f);
  EXPECT_FLOAT_EQ(arm->offsets[2].y, 10.0f);
  // "hand" was trimmed from 20 x 12 to 16 x 8 at offset (2, 1).
  const RegionAttachment* hand = data->defaultSkin()->find(1, "hand");
  ASSERT_TRUE(hand);
  // The full 20 x 12 picture is centred on the bone, so it starts at (-10, -6). Adding the trim
  // offset (2, 1) gives (-8, -5), and adding the kept 16 x 8 gives (8, 3). The box is therefore
  // off centre, which keeps the visible pixels where they were before trimming.
  EXPECT_FLOAT_EQ(hand->offsets[0].x, -8.0f);
  EXPECT_FLOAT_EQ(hand->offsets[0].y, -5.0f);
  EXPECT_FLOAT_EQ(hand->offsets[2].x, 8.0f);
  EXPECT_FLOAT_EQ(hand->offsets[2].y, 3.0f);
  // The temporary atlas lives until the end of this statement, long enough for the region to be
  // compared.
  EXPECT_EQ(hand->uvs[0], chainAtlas()->findRegion("hand")->uvs[0]);
}

// With a scale of 2 everything measured in units of length doubles: the root goes from x = 10 to
// 20. Pure factors such as scaleX must stay as they are, or the skeleton would be enlarged twice.
TEST(SkeletonJson, ScaleMultipliesLengthsPositionsAndSizes) {
  auto data = chainData(2.0f);
  ASSERT_TRUE(data);
  EXPECT_FLOAT_EQ(data->bones[0].x, 20.0f);
  EXPECT_FLOAT_EQ(data->bones[1].x, 200.0f);
  EXPECT_FLOAT_EQ(data->bones[1].length, 100.0f);
  EXPECT_FLOAT_EQ(data->bones[1].scaleX, 1.0f);
  const RegionAttachment* arm = data->defaultSkin()->find(0, "arm");
  EXPECT_FLOAT_EQ(arm->width, 200.0f);
  EXPECT_FLOAT_EQ(arm->offsets[2].x, 200.0f);
  const Animation* walk = data->findAnimation("walk");
  ASSERT_TRUE(walk);
  for (const auto& tl : walk->bones) {
    if (tl.kind == BoneTimeline::Kind::Translate) {
      // The second value of a key is y for both kinds of timeline. The translate key doubles from
      // 10 to 20 because it is a distance, while the scale key below keeps its 3.
      EXPECT_FLOAT_EQ(tl.keys[1].b, 20.0f);
    }
    if (tl.kind == BoneTimeline::Kind::Scale) {
      EXPECT_FLOAT_EQ(tl.keys[1].b, 3.0f);
    }
  }
}

// Skins may come as an object keyed by skin name or as an array of objects with a name and
// attachments. The same region is written both ways and must end in the same corners.
TEST(SkeletonJson, ObjectAndArrayFormsOfSkinsAgree) {
  const char* head =
      R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"a"}],"skins":)";
  std::string objectForm =
      std::string(head) + R"({"default":{"s":{"a":{"x":3,"width":4,"height":6,"rotation":90}}}}})";
  std::string arrayForm =
      std::string(head) +
      R"([{"name":"default","attachments":{"s":{"a":{"x":3,"width":4,"height":6,"rotation":90}}}}]})";
  // No atlas is passed, so regions are not looked up by name and the corners come from the JSON
  // alone.
  auto a = SkeletonJson::parse(objectForm, "object.json", nullptr);
  auto b = SkeletonJson::parse(arrayForm, "array.json", nullptr);
  ASSERT_TRUE(a) << a.error;
  ASSERT_TRUE(b) << b.error;
  const RegionAttachment* ra = a.value->defaultSkin()->find(0, "a");
  const RegionAttachment* rb = b.value->defaultSkin()->find(0, "a");
  ASSERT_TRUE(ra);
  ASSERT_TRUE(rb);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(ra->offsets[i].x, rb->offsets[i].x);
    EXPECT_FLOAT_EQ(ra->offsets[i].y, rb->offsets[i].y);
  }
  // Turned a quarter: the 4 x 6 box stands 6 wide and 4 high around (3, 0).
  EXPECT_NEAR(ra->offsets[0].x, 6.0f, 1e-5);
  // Before the turn corner 0 is (-2, -3) and corner 2 is (2, 3). A quarter turn counter-clockwise
  // maps (x, y) to (-y, x), giving (3, -2) and (-3, 2). Adding the attachment's x of 3 then gives
  // (6, -2) and (0, 2), so the turn comes before the offset.
  EXPECT_NEAR(ra->offsets[0].y, -2.0f, 1e-5);
  EXPECT_NEAR(ra->offsets[2].x, 0.0f, 1e-5);
  EXPECT_NEAR(ra->offsets[2].y, 2.0f, 1e-5);
}

TEST(SkeletonJson, CurvesInEveryForm) {
  auto data = chainData();
  ASSERT_TRUE(data);
  // The curve sits on the key where a segment starts, so the first key of the first timeline
  // describes the way to the second key. The at() calls throw if a list is empty instead of
  // reading past its end.
  auto firstCurve = [&](const char* anim) {
    return data->findAnimation(anim)->bones.at(0).keys.at(0).curve;
  };
  EXPECT_EQ(firstCurve("linear").type, Curve::Type::Linear);
  EXPECT_EQ(firstCurve("stepped").type, Curve::Type::Stepped);
  Curve array = firstCurve("bezier");
  // The second way of writing a Bezier curve has to give the same control points as the array
  // form, hence the paired checks.
  Curve number = firstCurve("bezier_number");
  EXPECT_EQ(array.type, Curve::Type::Bezier);
  EXPECT_EQ(number.type, Curve::Type::Bezier);
  EXPECT_FLOAT_EQ(array.cy2, 1.0f);
  EXPECT_FLOAT_EQ(number.cy2, 1.0f);
  // x(s) = s^3 and y(s) = 3s^2 - 2s^3: a eighth of the time gives half the value.
  EXPECT_NEAR(array.apply(0.125f), 0.5f, 1e-4);
  // The input is a share of time, not the curve parameter s, so apply has to find s first. For
  // 0.125, s = 0.5 because 0.5^3 = 0.125, and then y = 3 x 0.25 - 2 x 0.125 = 0.5.
  EXPECT_NEAR(number.apply(0.125f), 0.5f, 1e-4);
  // The ends must be met exactly, or a bone would miss its key values.
  EXPECT_FLOAT_EQ(array.apply(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(array.apply(1.0f), 1.0f);
}

TEST(SkeletonJson, AnimationLastsUntilItsLastKey) {
  auto data = chainData();
  EXPECT_FLOAT_EQ(data->findAnimation("linear")->duration, 1.0f);
  EXPECT_FLOAT_EQ(data->findAnimation("short")->duration, 0.5f);
  EXPECT_FLOAT_EQ(data->findAnimation("blink")->duration, 0.5f);
  // An unknown name gives a null pointer, which callers must check before use.
  EXPECT_EQ(data->findAnimation("missing"), nullptr);
}

// Skipping is not an error: the parse succeeds, and what can be played stays usable. The inline
// document holds nine such things, spread over definitions, attachments, timelines and a blend
// mode.
TEST(SkeletonJson, SkipsWhatItDoesNotPlayWithOneLogLineEach) {
  const char* json = R"({
    "bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
    "slots": [{"name": "s", "bone": "b", "attachment": "r", "blend": "multiply"}],
    "ik": [{"name": "leg", "bones": ["b"], "target": "root"}],
    "events": {"pop": {"int": 1}},
    "skins": {"default": {"s": {
      "r": {"width": 2, "height": 2},
      "m": {"type": "mesh", "uvs": [], "vertices": []},
      "box": {"type": "boundingbox", "vertexCount": 0}
    }}},
    "animations": {"go": {
      "bones": {"b": {
        "rotate": [{"time": 0, "angle": 5}],
        "shear": [{"time": 0.5, "x": 3}]
      }},
      "slots": {"s": {"twoColor": [{"time": 0.25}]}},
      "events": [{"time": 2.5, "name": "pop"}],
      "drawOrder": [{"time": 1.0}]
    }}
  })";
  LogRecorder logs;
  auto r = SkeletonJson::parse(json, "skips.json", nullptr);
  ASSERT_TRUE(r) << r.error;
  // The nine are one blend mode, the "ik" and "events" definitions, two attachments, and the
  // "shear", "twoColor", "events" and "drawOrder" timelines. The total catches a line logged twice
  // or an extra skip, which the separate checks below would not show.
  EXPECT_EQ(logs.count("skipping"), 9) << logs.all();
  EXPECT_EQ(logs.count("mesh attachment \"m\""), 1);
  EXPECT_EQ(logs.count("boundingbox attachment \"box\""), 1);
  EXPECT_EQ(logs.count("\"shear\" timeline of bone \"b\""), 1);
  EXPECT_EQ(logs.count("\"twoColor\" timeline of slot \"s\""), 1);
  EXPECT_EQ(logs.count("\"events\" timelines of animation \"go\""), 1);
  EXPECT_EQ(logs.count("\"drawOrder\" timelines"), 1);
  EXPECT_EQ(logs.count("\"ik\" definitions"), 1);
  EXPECT_EQ(logs.count("\"events\" definitions"), 1);
  EXPECT_EQ(logs.count("blend mode \"multiply\""), 1);
  EXPECT_EQ(logs.count("skips.json"), 9);
  const Skin* skin = r.value->defaultSkin();
  EXPECT_TRUE(skin->find(0, "r"));
  // A skipped attachment leaves no entry in the skin, so looking it up gives null just as for an
  // unknown name.
  EXPECT_FALSE(skin->find(0, "m"));
  // The event at 2.5 s still counts towards the length its file says.
  EXPECT_FLOAT_EQ(r.value->findAnimation("go")->duration, 2.5f);
}

// One broken document and the text its error must contain. The JSON is a std::string because the
// helpers below put it together at run time, and the label ends up in the test's name.
struct BadSkeleton {
  const char* label;
  std::string json;
  const char* message;  // part of the error
};

class SkeletonBadInput : public ::testing::TestWithParam<BadSkeleton> {};

TEST_P(SkeletonBadInput, GivesAClearMessageAndNoData) {
  // A real atlas is needed here: without one the parser accepts a region name it cannot look up,
  // and the row with the region "nowhere" would not fail.
  auto atlas = chainAtlas();
  auto r = SkeletonJson::parse(GetParam().json, "bad.json", atlas.get());
  EXPECT_FALSE(r);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // error begins with the file name.
  EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

namespace {
// Wraps any JSON value as "bones", not just an array, so that a row can also pass an object there.
std::string withBones(const std::string& bones) {
  return R"({"bones":)" + bones + "}";
}
// The bone and slot around the attachment are valid, so a failure can come only from the
// attachment under test.
std::string withArm(const std::string& attachment) {
  return R"({"bones":[{"name":"root"}],"slots":[{"name":"arm","bone":"root"}],"skins":{"default":{"arm":{"arm":)" +
         attachment + "}}}}";
}
// Bone "root" and slot "s" are the only valid targets for the animation; a row that names "leg" is
// testing the unknown name.
std::string withAnimation(const std::string& anim) {
  return R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],"animations":{"a":)" +
         anim + "}}";
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonBadInput,
    ::testing::Values(
        BadSkeleton{"truncated JSON", "{\n  \"bones\": [\n", "parse error at line 3"},
        BadSkeleton{"not an object", "[1, 2]", "not a JSON object"},
        BadSkeleton{"number overflow", withBones(R"([{"name":"root","x":1e999}])"),
                    "number overflow"},
        BadSkeleton{"unknown parent",
                    withBones(R"([{"name":"root"},{"name":"arm","parent":"leg"}])"),
                    "bone \"arm\" has an unknown parent \"leg\" (at bones[1].parent)"},
        BadSkeleton{"bone cycle",
                    withBones(R"([{"name":"a","parent":"b"},{"name":"b","parent":"a"}])"),
                    "bone cycle"},
        BadSkeleton{"own parent", withBones(R"([{"name":"a","parent":"a"}])"), "bone cycle"},
        BadSkeleton{"two bones one name", withBones(R"([{"name":"a"},{"name":"a"}])"),
                    "two bones are named \"a\""},
        BadSkeleton{"bone without name", withBones(R"([{"x":1}])"), "missing \"name\""},
        BadSkeleton{"too large for a float", withBones(R"([{"name":"root","x":1e300}])"),
                    "not finite"},
        BadSkeleton{"text for a number", withBones(R"([{"name":"root","x":"ten"}])"),
                    "expected a number (at bones[0].x)"},
        BadSkeleton{"bones not an array", withBones(R"({"root":{}})"),
                    "expected an array (at bones)"},
        BadSkeleton{"slot on unknown bone",
                    R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"x"}]})",
                    "unknown bone \"x\""},
        BadSkeleton{
            "bad colour",
            R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"zz0000ff"}]})",
            "expected a colour"},
        BadSkeleton{"region missing from atlas",
                    withArm(R"({"path":"nowhere","width":1,"height":1})"),
                    "region \"nowhere\" of attachment \"arm\" is not in the atlas"},
        BadSkeleton{"skin on unknown slot",
                    R"({"bones":[{"name":"root"}],"skins":{"default":{"leg":{}}}})",
                    "unknown slot \"leg\""},
        BadSkeleton{"huge attachment", withArm(R"({"width":3e38,"height":1})"), "not finite"},
        BadSkeleton{
            "keys out of order",
            withAnimation(
                R"({"bones":{"root":{"rotate":[{"time":1,"angle":0},{"time":0.5,"angle":1}]}}})"),
            "keys are out of time order"},
        BadSkeleton{"animation on unknown bone",
                    withAnimation(R"({"bones":{"leg":{"rotate":[]}}})"), "unknown bone \"leg\""},
        BadSkeleton{"animation on unknown slot", withAnimation(R"({"slots":{"leg":{}}})"),
                    "unknown slot \"leg\""},
        BadSkeleton{"curve of the wrong kind",
                    withAnimation(R"({"bones":{"root":{"rotate":[{"time":0,"curve":true}]}}})"),
                    "expected \"stepped\""},
        BadSkeleton{"key not an object", withAnimation(R"({"bones":{"root":{"translate":[3]}}})"),
                    "expected an object"}),
    [](const auto& param) {
      // GoogleTest wants names of letters, digits and underscores, so "bone cycle" becomes
      // "bone_cycle". Labels must still differ after this replacement. The cast matters because
      // isalnum is undefined for negative char values.
      std::string n = param.param.label;
      for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// A scale that is not a number would spread into the lengths and positions it multiplies, so it is
// refused even though the JSON itself is good.
TEST(SkeletonJson, NonFiniteScaleIsRefused) {
  auto r = SkeletonJson::parse(readFixture("chain.json"), "chain.json", chainAtlas().get(),
                               std::nanf(""));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("scale"), std::string::npos);
}
