/*
 * Runs particle systems frame by frame in a live scene and compares their counts, positions,
 * sizes, colours and draw calls with values worked out beforehand. The fixture points the shared
 * file search at the test data and empties the shared caches of definitions and textures before
 * and after each test, so no test sees what another loaded. A typical test creates a system from a
 * definition, adds it to the running scene, advances frames and then looks; the order matters,
 * since a system moves only once it is in that scene. Drawing is captured by a recording renderer,
 * reached either through a direct draw or through the director's frame. Parameterised suites cover
 * blend factors, embedded pictures, faulty definitions and the definitions the game ships.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/plist.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "support/case_name.h"
#include "support/harness.h"

namespace engine {
namespace {

// The length of one frame, needed where a test works out by hand how far a particle has moved.
constexpr float kDt = 1.0f / 60.0f;

// Remembers every drawTriangles call.
class RecordingRenderer : public Renderer {
 public:
  struct Call {
    const Texture* texture;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    BlendMode blend;
  };
  void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendMode blend) override {
    // Vertices and indices are copied because the caller's arrays need not outlive the call. The
    // texture stays a bare pointer, used only to compare identity.
    calls.push_back(Call{texture, std::vector<Vertex>(vertices, vertices + vertexCount),
                         std::vector<int>(indices, indices + indexCount), blend});
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::vector<Call> calls;
};

// Systems live in a running scene and move on the director's 1/60 s ticks.
class Particles : public testing_support::EngineHarness {
 protected:
  // The caches are emptied after the search path is set: a definition or picture left from an
  // earlier test would otherwise be served without reading the file, and the log line a test waits
  // for would not appear.
  void SetUp() override {
    EngineHarness::SetUp();
    Files::shared().setSearchPaths(
        {std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/particles/data"});
    ParticleSystem::purgeCache();
    TextureCache::shared().removeAll();
    scene_ = Scene::create();
    run(scene_);
  }
  // The harness goes down first, then the scene is let go, and only then are the search path and
  // the caches cleared for the next test.
  void TearDown() override {
    EngineHarness::TearDown();
    scene_.reset();
    Files::shared().setSearchPaths({});
    ParticleSystem::purgeCache();
    TextureCache::shared().removeAll();
  }

  // A plain node in the running scene to hold systems.
  NodePtr addHolder() {
    auto holder = Node::create();
    scene_->addChild(holder);
    return holder;
  }

  // A system from `file` in the running scene.
  ParticleSystemPtr addSystem(const std::string& file) {
    auto system = ParticleSystem::create(file);
    scene_->addChild(system);
    return system;
  }

  void frames(int n) { advanceFrames(static_cast<std::uint64_t>(n)); }

  std::size_t linesContaining(const std::string& part) const {
    std::size_t n = 0;
    // Counts lines rather than occurrences: a line that holds the text twice still adds one.
    for (const auto& l : logs()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }

  ScenePtr scene_;
};

TEST_F(Particles, ReadsTheDefinitionKeys) {
  auto system = ParticleSystem::create("burst.plist");
  ASSERT_TRUE(system);
  const ParticleConfig& c = system->config();
  EXPECT_EQ(c.maxParticles, 30);
  EXPECT_FLOAT_EQ(c.duration, 0.1f);
  EXPECT_FLOAT_EQ(c.life, 0.5f);
  // The rate is worked out, not read: 30 particles over a life of 0.5 s make 60 a second, which
  // keeps the system at its maximum while it runs.
  EXPECT_FLOAT_EQ(c.emissionRate(), 60.0f);
  EXPECT_EQ(c.mode, EmitterMode::Gravity);
  EXPECT_EQ(c.gravity, Vec2(0.0f, -200.0f));
  EXPECT_FLOAT_EQ(c.speedVar, 40.0f);
  EXPECT_FLOAT_EQ(c.endSize, 4.0f);
  EXPECT_EQ(c.endColor, (Color4F{1, 1, 1, 0}));
  EXPECT_EQ(c.blend, BlendMode::Alpha);
  EXPECT_EQ(system->duration(), 0.1f);
  ASSERT_TRUE(system->texture());
  EXPECT_EQ(system->texture()->width(), 4);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(logs().empty()) << logs().front();
}

TEST_F(Particles, APreparedDefinitionNeedsNoFileWhenTheSystemIsMade) {
  ParticleSystem::prepare("burst.plist");
  // Preparing a missing file reports it right here, and the failed outcome is remembered too, as
  // the last check shows.
  ParticleSystem::prepare("not there.plist");
  EXPECT_EQ(linesContaining("not there.plist"), 1u);
  // What a tap makes later reads nothing: not even a missing folder is seen.
  Files::shared().setSearchPaths({});
  auto system = ParticleSystem::create("burst.plist");
  ASSERT_TRUE(system);
  EXPECT_EQ(system->config().maxParticles, 30);
  // With no search path left, a picture 4 texels wide can only come from what prepare loaded, so
  // prepare fetches the texture along with the definition.
  ASSERT_TRUE(system->texture());
  EXPECT_FALSE(system->texture()->isPlaceholder());
  EXPECT_EQ(system->texture()->width(), 4);
  // A file that gave nothing is not read or reported again.
  auto empty = ParticleSystem::create("not there.plist");
  ASSERT_TRUE(empty);
  EXPECT_EQ(linesContaining("not there.plist"), 1u);
}

TEST_F(Particles, BurstEmitsFinishesAndLeavesTheTree) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("burst.plist");
  parent->addChild(system);
  system->resetSystem();
  ASSERT_TRUE(system->isActive());

  // 60 particles a second for 0.1 s: one a frame for six frames.
  frames(6);
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->particleCount(), 6u);
  frames(1);
  EXPECT_FALSE(system->isActive());
  std::size_t emitted = system->particleCount();
  EXPECT_GE(emitted, 6u);
  // The duration equals six ticks of 1/60 s, but the summed floats may end just below or just
  // above 0.1, so a seventh particle is allowed.
  EXPECT_LE(emitted, 7u);
  // 27 frames, or 0.45 s, have passed after this. The oldest particle has not reached its 0.5 s,
  // so the count must be unchanged.
  frames(20);
  EXPECT_EQ(system->particleCount(), emitted) << "no emission after the duration";
  EXPECT_EQ(parent->childCount(), 1u);

  // Every particle lives 0.5 s: all gone by 0.1 + 0.5 s, and the system with them.
  frames(14);
  // 41 frames are about 0.68 s, past the last possible death even if a seventh particle was
  // emitted at about 0.12 s. The test's own pointer keeps the system alive after the parent has
  // dropped it.
  EXPECT_TRUE(system->isFinished());
  EXPECT_EQ(parent->childCount(), 0u);
  EXPECT_EQ(system->parent(), nullptr);
}

TEST_F(Particles, FinishedSystemStaysWhenAutoRemoveIsOffAndRestarts) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("burst.plist");
  system->setAutoRemoveOnFinish(false);
  parent->addChild(system);
  // One second is well past the 0.6 s the burst needs, so the system is finished but still a
  // child.
  frames(60);
  EXPECT_TRUE(system->isFinished());
  EXPECT_EQ(parent->childCount(), 1u);

  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  frames(3);
  EXPECT_EQ(system->particleCount(), 3u);
}

TEST_F(Particles, ResetClearsParticlesInTheAirAndStopLetsThemLiveOut) {
  auto system = addSystem("snow.plist");
  frames(30);
  ASSERT_GT(system->particleCount(), 0u);
  system->resetSystem();
  EXPECT_EQ(system->particleCount(), 0u);
  frames(30);
  std::size_t before = system->particleCount();
  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  frames(1);
  // Nothing is emitted after the stop, so the count can stay or fall but not rise.
  EXPECT_LE(system->particleCount(), before);
  // The wait of about 3.3 s has to be longer than the longest life of a particle in this
  // definition.
  frames(200);
  EXPECT_EQ(system->particleCount(), 0u);
}

TEST_F(Particles, EndlessSystemNeverFinishesAndStaysBounded) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("snow.plist");
  parent->addChild(system);
  EXPECT_EQ(system->duration(), ParticleConfig::kEndless);
  EXPECT_EQ(system->blendMode(), BlendMode::Additive);
  // A whole minute is played, with the bound checked once a second, so a slow build-up of
  // particles would show.
  for (int second = 0; second < 60; ++second) {
    frames(60);
    ASSERT_TRUE(system->isActive());
    ASSERT_LE(system->particleCount(), 40u);
  }
  EXPECT_GT(system->particleCount(), 20u);
  EXPECT_EQ(parent->childCount(), 1u);
}

TEST_F(Particles, GravityPullsAParticleDown) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("gravity.plist");
  parent->addChild(system);
  system->setPosition(300.0f, 400.0f);
  frames(60);
  ASSERT_EQ(system->particleCount(), 1u);
  Vec2 p = system->particlePositionInParent(0);
  // Emitted at rest in the first frame; each frame adds g·dt to the speed,
  // then moves by it: after n frames y falls by g·dt²·n(n+1)/2.
  float expectedDrop = 100.0f * kDt * kDt * 60.0f * 61.0f / 2.0f;
  EXPECT_NEAR(p.x, 300.0f, 1e-3f);
  EXPECT_NEAR(p.y, 400.0f - expectedDrop, 1e-2f);
  frames(60);
  // After 120 frames the whole fall is about 201.67, so the second 60 frames add about 150.83, far
  // more than the first 50.83.
  EXPECT_LT(system->particlePositionInParent(0).y, p.y - expectedDrop) << "falls faster and faster";
}

TEST_F(Particles, ScaleStretchesThePathFromTheEmissionPoint) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("gravity.plist");
  parent->addChild(system);
  system->setPosition(300.0f, 400.0f);
  system->setScale(2.0f);
  frames(60);
  // Scale 2 doubles the distance fallen to about 101.67, so y is near 298.33. The emission point
  // itself stays at 400, and the tolerance is doubled with the distance.
  float expectedDrop = 2.0f * 100.0f * kDt * kDt * 60.0f * 61.0f / 2.0f;
  EXPECT_NEAR(system->particlePositionInParent(0).y, 400.0f - expectedDrop, 2e-2f);
}

TEST_F(Particles, EmittedParticlesStayWhereTheyWereWhenTheSystemMoves) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("gravity.plist");
  parent->addChild(system);
  system->setPosition(100.0f, 500.0f);
  frames(1);
  Vec2 before = system->particlePositionInParent(0);
  system->setPosition(700.0f, 100.0f);
  frames(1);
  Vec2 after = system->particlePositionInParent(0);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_LT(after.y, before.y);
  // In its second frame the particle falls only 100 / 3600 * 2, about 0.06. The system moved down
  // by 400, so a particle carried along would fail this bound by far.
  EXPECT_GT(after.y, before.y - 1.0f);

  // And it is drawn there: the quad's centre in design space.
  RecordingRenderer renderer;
  // The transform passed in already holds the new position (700, 100), so the drawing has to make
  // up for that move to keep the particle in its old place.
  system->draw(renderer, system->nodeToParentTransform());
  ASSERT_EQ(renderer.calls.size(), 1u);
  const auto& v = renderer.calls[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the quad whatever
  // its size or rotation.
  EXPECT_NEAR((v[0].position.x + v[2].position.x) / 2.0f, after.x, 1e-3f);
  EXPECT_NEAR((v[0].position.y + v[2].position.y) / 2.0f, after.y, 1e-3f);
}

TEST_F(Particles, RadiusModeCirclesAroundTheSource) {
  auto parent = addHolder();
  auto system = ParticleSystem::create("radius.plist");
  parent->addChild(system);
  system->setPosition(512.0f, 384.0f);
  ASSERT_EQ(system->config().mode, EmitterMode::Radius);
  // A quarter turn a second from angle 0: after 1, 2, 3 s it is at the top,
  // the left and the bottom of its circle, always 100 from the source.
  const Vec2 expected[] = {{512.0f, 484.0f}, {412.0f, 384.0f}, {512.0f, 284.0f}};
  for (const Vec2& where : expected) {
    for (int i = 0; i < 60; ++i) {
      frames(1);
      Vec2 p = system->particlePositionInParent(0);
      // The distance is checked in each frame, not just at the quarter turns, so a path that cuts
      // the corner between them would fail.
      ASSERT_NEAR((p - Vec2(512.0f, 384.0f)).length(), 100.0f, 1e-2f);
    }
    Vec2 p = system->particlePositionInParent(0);
    EXPECT_NEAR(p.x, where.x, 0.05f);
    EXPECT_NEAR(p.y, where.y, 0.05f);
  }
}

TEST_F(Particles, RadiusModeMovesFromMaxToMinRadiusOverTheLife) {
  auto system = addSystem("spiral.plist");
  frames(60);
  ASSERT_EQ(system->particleCount(), 1u);
  // Half of the 2 s life: half way from 100 to 0, and half a turn round.
  Vec2 p = system->particlePositionInParent(0);
  // The system was never positioned and sits at the origin, so the particle's length is its
  // distance from the source. Radius 50 at half a turn gives the point (-50, 0).
  EXPECT_NEAR(p.length(), 50.0f, 0.05f);
  EXPECT_NEAR(p.x, -50.0f, 0.05f);
}

TEST_F(Particles, DrawsEveryParticleInOneCallWithItsTexture) {
  auto system = addSystem("snow.plist");
  system->setPosition(200.0f, 700.0f);
  frames(30);
  std::size_t n = system->particleCount();
  ASSERT_GT(n, 1u);
  // Drawn by the director's frame, through the scene.
  RecordingRenderer renderer;
  director().setRenderer(&renderer);
  frames(1);
  // The count is read again because the frame just run may have emitted or removed particles, and
  // the draw call shows the state after it.
  n = system->particleCount();
  ASSERT_EQ(renderer.calls.size(), 1u);
  // Each particle is a quad: four corners, and six indices for its two triangles.
  EXPECT_EQ(renderer.calls[0].vertices.size(), 4 * n);
  EXPECT_EQ(renderer.calls[0].indices.size(), 6 * n);
  EXPECT_EQ(renderer.calls[0].texture, system->texture().get());
  EXPECT_EQ(renderer.calls[0].blend, BlendMode::Additive);

  // The caller's picture replaces the file's own, for particles in the air too.
  auto balloon =
      std::make_shared<Texture>(2, 2, std::vector<std::uint8_t>(16, 200), "balloon piece");
  // The picture is 2 by 2 with four bytes a texel, hence the 16 bytes. Replacing it does not
  // restart the system, so the next frame draws the living particles with it.
  system->setTexture(balloon);
  frames(1);
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[1].texture, balloon.get());

  // The node's opacity fades its own drawing.
  system->setOpacity(0);
  frames(1);
  ASSERT_EQ(renderer.calls.size(), 3u);
  // Opacity 0 does not skip the draw call; it shows only as zero alpha in each vertex.
  for (const Vertex& v : renderer.calls[2].vertices) ASSERT_EQ(v.color.a, 0);
  // The recorder is a local of this test, so the director must not keep its address once the body
  // ends.
  director().setRenderer(nullptr);
}

TEST_F(Particles, SizeAndColourGoFromStartToFinish) {
  // auto makes a copy here. The changes below therefore leave the definition shared by other
  // systems alone, and the copy outlives the temporary system it came from.
  auto config = ParticleSystem::create("burst.plist")->config();
  config.startSizeVar = 0.0f;
  config.startColor = Color4F{1, 0, 0, 1};
  config.endColor = Color4F{0, 0, 1, 0};
  auto system = ParticleSystem::createWithConfig(config, "inline");
  scene_->addChild(system);
  frames(1);
  ASSERT_EQ(system->particleCount(), 1u);
  frames(14);  // age 0.25 s of 0.5 s
  // endSize is 4, so 12 at half of the life means a start of 20: (20 + 4) / 2. The variance was
  // set to 0 above, since a random start size would shift this value.
  EXPECT_NEAR(system->particleSize(0), 12.0f, 1e-3f);
  Color4F c = system->particleColor(0);
  // Red runs from 1 to 0, blue from 0 to 1 and alpha from 1 to 0, so all three meet at 0.5 half
  // way.
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.b, 0.5f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
}

TEST_F(Particles, FixedSeedReplaysTheSameSystem) {
  auto positions = [this]() {
    // The seed is set before the system exists, so whatever it draws from the shared generator
    // starts at the same point in both runs.
    Random::shared().seed(99);
    auto system = addSystem("burst.plist");
    system->setAutoRemoveOnFinish(false);
    // After 20 frames the 0.1 s of emission is long over, so the first system, which stays in the
    // scene, no longer emits beside the second. Most of the life is still left, so there are
    // particles to compare.
    frames(20);
    std::vector<float> out;
    for (std::size_t i = 0; i < system->particleCount(); ++i) {
      Vec2 p = system->particlePositionInParent(i);
      out.push_back(p.x);
      out.push_back(p.y);
      out.push_back(system->particleSize(i));
    }
    return out;
  };
  std::vector<float> first = positions();
  // Two empty lists would be equal too, so the first run must have produced something. The
  // comparison below is exact, without a tolerance.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, positions());
}

struct BlendCase {
  int source, destination;
  BlendMode expected;
};

// The mapping is a plain function, so this suite needs neither the harness nor a scene.
class ParticleBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(ParticleBlend, MapsGLFactors) {
  EXPECT_EQ(blendModeFromGL(GetParam().source, GetParam().destination), GetParam().expected);
}

// In these cases the destination factor decides: 771 gives Alpha and 1 gives Additive, with either
// source.
INSTANTIATE_TEST_SUITE_P(
    GL, ParticleBlend,
    ::testing::Values(BlendCase{770, 771, BlendMode::Alpha}, BlendCase{1, 771, BlendMode::Alpha},
                      BlendCase{770, 1, BlendMode::Additive}, BlendCase{1, 1, BlendMode::Additive}),
    [](const auto& each) {
      return testing_support::paramName(each, [](const BlendCase& c) {
        return std::to_string(c.source) + " to " + std::to_string(c.destination);
      });
    });

struct EmbeddedCase {
  const char* file;
};

class ParticleEmbedded : public Particles, public ::testing::WithParamInterface<EmbeddedCase> {};

TEST_P(ParticleEmbedded, DecodesTheEmbeddedPicture) {
  auto system = ParticleSystem::create(GetParam().file);
  ASSERT_TRUE(system->texture());
  EXPECT_FALSE(system->texture()->isPlaceholder());
  EXPECT_EQ(system->texture()->width(), 5);
  EXPECT_EQ(system->texture()->height(), 3);
  // Top left texel of the orange test picture.
  const auto& px = system->texture()->pixels();
  ASSERT_GE(px.size(), 4u);
  // The first bytes are red, green and blue in that order, so swapped channels would give 0, 128,
  // 255 and fail.
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 128);
  EXPECT_EQ(px[2], 0);
  EXPECT_TRUE(logs().empty()) << logs().front();
  // A second system of the same file shares the decoded picture.
  EXPECT_EQ(ParticleSystem::create(GetParam().file)->texture(), system->texture());
}

// The same picture is packed in three ways, so one set of expected values serves all of them.
INSTANTIATE_TEST_SUITE_P(Data, ParticleEmbedded,
                         ::testing::Values(EmbeddedCase{"embedded_gzip.plist"},
                                           EmbeddedCase{"embedded_zlib.plist"},
                                           EmbeddedCase{"embedded_plain.plist"}),
                         [](const auto& each) {
                           return testing_support::paramName(
                               each, [](const EmbeddedCase& c) { return c.file; });
                         });

struct BadCase {
  const char* file;
  const char* logPart;  // a line holding this names the problem
  // True when the definition is still usable and only a picture or some keys are at fault; false
  // when nothing can be emitted.
  bool emits;
};

class ParticleBadInput : public Particles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ParticleBadInput, LogsOnceAndGoesOn) {
  const BadCase& c = GetParam();
  auto parent = addHolder();
  auto system = ParticleSystem::create(c.file);
  ASSERT_TRUE(system) << "a bad file still gives a system";
  parent->addChild(system);
  // Counted before any frame runs, so the problem must be reported while the system is created.
  EXPECT_EQ(linesContaining(c.logPart), 1u) << (logs().empty() ? "no log" : logs().front());
  frames(30);
  if (c.emits) {
    EXPECT_GT(system->particleCount(), 0u);
    ASSERT_TRUE(system->texture());
    RecordingRenderer renderer;
    system->draw(renderer, AffineTransform::identity());
    // Even when its picture could not be loaded, the system has a texture and draws its particles
    // in one call.
    EXPECT_EQ(renderer.calls.size(), 1u);
  } else {
    EXPECT_EQ(system->particleCount(), 0u);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(parent->childCount(), 0u) << "an empty system leaves at once";
    RecordingRenderer renderer;
    // The test's pointer still holds the system after it has left its parent, and drawing it empty
    // must give no call at all.
    system->draw(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.calls.empty());
  }
  // The next system of the same file says nothing new.
  auto again = ParticleSystem::create(c.file);
  // The outcome of the first load is remembered even when it failed, so a faulty file used many
  // times does not fill the log.
  EXPECT_EQ(linesContaining(c.logPart), 1u);
}

// The first four files leave no usable definition, so their systems end at once. The other four
// keep emitting and only report the fault.
INSTANTIATE_TEST_SUITE_P(
    Files, ParticleBadInput,
    ::testing::Values(
        BadCase{"absent.plist", "absent.plist: file not found", false},
        BadCase{"malformed.plist", "malformed.plist:3: not well-formed XML", false},
        BadCase{"not_a_dict.plist", "not_a_dict.plist: the top value is not a dictionary", false},
        BadCase{"no_life.plist", "no_life.plist: particleLifespan must be above 0", false},
        BadCase{"unknown_keys.plist",
                "unknown_keys.plist: unknown particle keys ignored: sparkle, wobbleAmount", true},
        BadCase{"missing_texture.plist",
                "missing_texture.plist: texture \"no such picture.png\" not found", true},
        BadCase{"bad_base64.plist", "bad_base64.plist: textureImageData is not valid base64", true},
        BadCase{"embedded_broken.plist", "embedded_broken.plist: textureImageData is not a picture",
                true}),
    [](const auto& each) {
      return testing_support::paramName(each, [](const BadCase& c) { return c.file; });
    });

TEST_F(Particles, OutOfRangeValuesAreClamped) {
  // The definition is parsed from text, so no file is needed; the name given serves the messages
  // in the log.
  PlistResult r = readPlist(
      "<plist><dict><key>maxParticles</key><real>1e9</real><key>particleLifespan</key><real>nan</"
      "real>"
      "<key>emitterType</key><integer>7</integer><key>startParticleSize</key><string>12.5</"
      "string></dict></plist>",
      "wild.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  ParticleConfig c = particleConfigFromPlist(r.value, "wild.plist");
  // The 1e9 from the definition is cut to the upper limit of 10000, and the change is logged.
  EXPECT_EQ(c.maxParticles, 10000);
  EXPECT_EQ(c.life, 0.0f);
  EXPECT_EQ(c.mode, EmitterMode::Gravity);
  // A number written as a string value is still read as a number.
  EXPECT_FLOAT_EQ(c.startSize, 12.5f);
  // A life that is not a number has become 0, and the rate for it is 0 rather than 10000 divided
  // by 0.
  EXPECT_EQ(c.emissionRate(), 0.0f);
  EXPECT_EQ(linesContaining("wild.plist: maxParticles"), 1u);
  EXPECT_EQ(linesContaining("wild.plist: emitterType 7"), 1u);
}

TEST_F(Particles, NumbersBeyondIntegerRangeAreClampedNotWrapped) {
  PlistResult r = readPlist(
      "<plist><dict><key>maxParticles</key><real>-1e30</real><key>emitterType</key>"
      "<real>1e20</real><key>blendFuncDestination</key><real>1e300</real></dict></plist>",
      "huge.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  ParticleConfig c = particleConfigFromPlist(r.value, "huge.plist");
  // Converting a double beyond the range of int is undefined in C++, so the limit has to be
  // applied before the conversion. Here -1e30 must end at 0, the lower limit.
  EXPECT_EQ(c.maxParticles, 0);
  EXPECT_EQ(c.mode, EmitterMode::Gravity);
  // A destination factor of 1e300 matches no known mode and falls back to Alpha.
  EXPECT_EQ(c.blend, BlendMode::Alpha);
  // The log line names the value as written, not what a wrapped cast made of it.
  EXPECT_EQ(linesContaining("huge.plist: emitterType 1e+20 is neither"), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct ShippedCase {
  const char* file;
  bool endless;
};

class ShippedParticles : public Particles, public ::testing::WithParamInterface<ShippedCase> {};

TEST_P(ShippedParticles, LoadCleanlyEmitAndFinishUnlessEndless) {
  const std::string assets = std::string(ZEFFOLO_SOURCE_DIR) + "/assets/game/";
  // Replaces the test data path from SetUp. The game keeps definitions and pictures in separate
  // folders, and both are needed for a definition to find its texture.
  Files::shared().setSearchPaths({assets + "particles", assets + "images"});
  auto parent = addHolder();
  auto system = ParticleSystem::create(GetParam().file);
  parent->addChild(system);
  system->resetSystem();
  // The shipped files must load without a single log line, so an unknown key or a missing picture
  // fails here.
  EXPECT_TRUE(logs().empty()) << logs().front();
  ASSERT_TRUE(system->texture());
  EXPECT_FALSE(system->texture()->isPlaceholder());
  // The slowest (snow) emits its first flake within half a second; a pop
  // may be over again by then, so look at every frame.
  bool emitted = false;
  // Stops at the first particle seen, within 30 frames or half a second.
  for (int i = 0; i < 30 && !emitted; ++i) {
    frames(1);
    emitted = system->particleCount() > 0;
  }
  EXPECT_TRUE(emitted);
  frames(600);
  // By now at least ten seconds have passed. An endless system must still be active in its parent,
  // while a burst must have removed itself.
  if (GetParam().endless) {
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(parent->childCount(), 1u);
  } else {
    EXPECT_EQ(parent->childCount(), 0u) << "a burst is gone after ten seconds";
  }
}

// Only the snow definition is marked endless; the other four are bursts.
INSTANTIATE_TEST_SUITE_P(Assets, ShippedParticles,
                         ::testing::Values(ShippedCase{"ToolCompleteParticle.plist", false},
                                           ShippedCase{"PhaseCompleteParticle.plist", false},
                                           ShippedCase{"Bubble_pop_particle.plist", false},
                                           ShippedCase{"Bubble_pop_particle_object.plist", false},
                                           ShippedCase{"New_Snow_Falling.plist", true}),
                         [](const auto& each) {
                           return testing_support::paramName(
                               each, [](const ShippedCase& c) { return c.file; });
                         });

}  // namespace
}  // namespace engine
