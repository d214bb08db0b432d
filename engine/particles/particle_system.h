// Particle systems from our particle definitions, property lists ("Snow.plist").
//
// Movement is "free": a particle is emitted where the system stands in its
// parent's space at that moment and then stays in the parent's space, so
// moving the system afterwards leaves the particles already in the air where
// they are (pop pieces stay at the balloon; a moved emitter leaves a trail).
// The system's scale (and rotation) apply to every particle's size and path,
// measured from its point of emission.
//
// Times are in seconds, angles in degrees, lengths in the system's own
// units (design units at scale 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"

namespace engine {

class PlistValue;

enum class EmitterMode {
  Gravity = 0,  // particles fly with a speed and are pulled by gravity and accelerations
  Radius = 1,   // particles circle around the source while the radius shrinks or grows
};

// Plain definition of a system, with the defaults a file gets for a key it
// leaves out. Angles are counter-clockwise from +x (90 is straight up); "Var"
// fields spread the value uniformly by ± that much.
struct ParticleConfig {
  int maxParticles = 0;
  float duration = -1.0f;  // seconds of emission; kEndless never stops
  static constexpr float kEndless = -1.0f;

  float life = 0.0f, lifeVar = 0.0f;  // seconds each particle lives
  float angle = 0.0f, angleVar = 0.0f;
  Vec2 sourcePositionVar;  // emission point spread, ± in x and y

  EmitterMode mode = EmitterMode::Gravity;
  // Gravity mode (units/s, units/s²).
  Vec2 gravity;
  float speed = 0.0f, speedVar = 0.0f;
  float radialAccel = 0.0f, radialAccelVar = 0.0f;
  float tangentialAccel = 0.0f, tangentialAccelVar = 0.0f;
  // Radius mode: the radius goes from startRadius to endRadius over a
  // particle's life while it turns rotatePerSecond degrees each second.
  float startRadius = 0.0f, startRadiusVar = 0.0f;  // "maxRadius"
  float endRadius = 0.0f, endRadiusVar = 0.0f;      // "minRadius"
  float rotatePerSecond = 0.0f, rotatePerSecondVar = 0.0f;

  // Side of a particle's square, in units. endSize kSameAsStart keeps the
  // start size for the whole life.
  float startSize = 0.0f, startSizeVar = 0.0f;
  float endSize = -1.0f, endSizeVar = 0.0f;
  static constexpr float kSameAsStart = -1.0f;
  // Particle spin, degrees clockwise.
  float startSpin = 0.0f, startSpinVar = 0.0f;
  float endSpin = 0.0f, endSpinVar = 0.0f;

  Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};

  BlendMode blend = BlendMode::Alpha;

  // Where the picture comes from: the file if it exists, else the embedded
  // data (PNG, optionally gzip- or zlib-compressed), else a placeholder.
  std::string textureFileName;
  std::vector<std::uint8_t> textureImageData;  // base64 already decoded

  // Particles emitted per second: maxParticles / life (0 when life is not positive).
  float emissionRate() const;
};

// Reads a particle definition dictionary into a config. `name` labels the log
// lines. Unknown keys are collected in `unknownKeys` (sorted as in the file).
// Out-of-range values are clamped; a value of the wrong type counts as absent.
ParticleConfig particleConfigFromPlist(const PlistValue& dict, const std::string& name,
                                       std::vector<std::string>* unknownKeys = nullptr);

// Maps a definition's GL blend factors (blendFuncSource, blendFuncDestination)
// to a blend mode: a destination of GL_ONE (1) adds, anything else blends
// by alpha. Premultiplied sources (GL_ONE, 1) map to the same pair, since
// our textures keep straight alpha.
BlendMode blendModeFromGL(int source, int destination);

class ParticleSystem;
using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;

class ParticleSystem : public Node {
 public:
  // Loads `plistFile` through engine::Files. Never null: a missing or broken
  // file is logged once (the parsed definitions are cached per file name) and
  // gives a system that emits nothing and leaves its parent at its first
  // update. A missing texture is logged and replaced by a placeholder, so the
  // system still emits (callers that set their own texture do not notice).
  static ParticleSystemPtr create(const std::string& plistFile);
  static ParticleSystemPtr createWithConfig(const ParticleConfig& config, const std::string& name);

  // Reads the file's definition (and its picture) into the cache now, so
  // that the first create() of it, in the frame of a tap, reads nothing.
  static void prepare(const std::string& plistFile);

  // Forgets the cached definitions (tests, or after assets change on disk).
  static void purgeCache();

  ParticleSystem(ParticleConfig config, std::string name);

  // Starts emitting from the beginning: particles in the air vanish and the
  // duration counts again. A system with nothing to emit stays inactive.
  void resetSystem();
  // Stops emitting; particles in the air live out their lives.
  void stopSystem();
  // Emitting (its duration not yet over).
  bool isActive() const { return active_; }
  std::size_t particleCount() const { return particles_.size(); }
  // Neither emitting nor holding a live particle.
  bool isFinished() const { return !active_ && particles_.empty(); }
  float duration() const { return config_.duration; }
  const ParticleConfig& config() const { return config_; }
  const std::string& sourceName() const { return name_; }

  // Replaces the picture of every particle, those in the air included. A null
  // texture draws plain coloured squares.
  void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
  const TexturePtr& texture() const { return texture_; }
  void setBlendMode(BlendMode blend) { config_.blend = blend; }
  BlendMode blendMode() const { return config_.blend; }

  // On (the default): a finished system removes itself from its parent, so
  // bursts never pile up. Endless systems never finish.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool autoRemoveOnFinish() const { return autoRemove_; }

  // Where particle i is now, in the parent's space (tests, debugging).
  Vec2 particlePositionInParent(std::size_t i);
  // Its side length and colour now.
  float particleSize(std::size_t i) const;
  Color4F particleColor(std::size_t i) const;

  bool init() override;
  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& world) override;

 private:
  struct Particle {
    Vec2 origin;  // emitter position in the parent's space at emission
    Vec2 pos;     // offset from origin, in the system's units
    float age = 0.0f, life = 0.0f;
    Color4F color, colorEnd;
    float size = 0.0f, sizeEnd = 0.0f;
    float spin = 0.0f, spinEnd = 0.0f;
    // Gravity mode.
    Vec2 velocity;
    float radialAccel = 0.0f, tangentialAccel = 0.0f;
    // Radius mode: pure functions of age.
    float angle0 = 0.0f, radius0 = 0.0f, radiusEnd = 0.0f, turnRate = 0.0f;  // radians, radians/s
  };

  void emitOne();
  Vec2 emitterOriginInParent();
  float fraction(const Particle& p) const { return p.life > 0.0f ? p.age / p.life : 1.0f; }

  ParticleConfig config_;
  std::string name_;
  TexturePtr texture_;
  std::vector<Particle> particles_;
  bool active_ = false;
  bool autoRemove_ = true;
  float elapsed_ = 0.0f;      // seconds since the last reset
  float emitCounter_ = 0.0f;  // seconds of emission owed

  // Reused every frame so drawing allocates nothing once warm.
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
