#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/detail/codec.h"
#include "engine/particles/plist.h"

namespace engine {

namespace {

// A definition asking for more is clamped: a typo must not allocate gigabytes.
constexpr int kMaxParticlesLimit = 10000;
// An embedded picture larger than this once inflated is refused.
constexpr std::size_t kMaxEmbeddedImageBytes = 32u * 1024u * 1024u;

constexpr int kGlOne = 1;

// Keys of our particle definitions that this loader reads or knowingly
// ignores (a canvas position and other notes that do not change the burst).
const std::set<std::string, std::less<>>& knownKeys() {
  // This set only drives the report of unknown keys and does not filter what is read. A key newly
  // read by particleConfigFromPlist must be added here too, or it is logged as ignored although it
  // takes effect.
  static const std::set<std::string, std::less<>> keys = {
      "maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "angle",
      "angleVariance", "speed", "speedVariance", "sourcePositionVariancex",
      "sourcePositionVariancey", "sourcePositionx", "sourcePositiony", "emitterType", "gravityx",
      "gravityy", "radialAcceleration", "radialAccelVariance", "tangentialAcceleration",
      "tangentialAccelVariance", "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance",
      "rotatePerSecond", "rotatePerSecondVariance", "startParticleSize",
      "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
      "FinishParticleSizeVariance", "rotationStart", "rotationStartVariance", "rotationEnd",
      "rotationEndVariance", "startColorRed", "startColorGreen", "startColorBlue",
      "startColorAlpha", "startColorVarianceRed", "startColorVarianceGreen",
      "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed", "finishColorGreen",
      "finishColorBlue", "finishColorAlpha", "finishColorVarianceRed", "finishColorVarianceGreen",
      "finishColorVarianceBlue", "finishColorVarianceAlpha", "blendFuncSource",
      "blendFuncDestination", "textureFileName", "textureImageData",
      // Read by other tools, no effect here.
      "configName", "yCoordFlipped", "absolutePosition", "positionType", "rotationIsDir",
      "emissionRate", "blendAdditive"};
  return keys;
}

// A number from the dictionary; absent, wrong type or not finite gives the default.
float number(const PlistValue& dict, std::string_view key, float fallback) {
  const PlistValue& v = dict[key];
  if (v.isString()) {
    // A number written as a string still counts.
    std::string s = v.asString();
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // The whole string must be one finite number: "12.5" gives 12.5, while "12px" and "inf" give
    // the fallback.
    if (end && end != s.c_str() && *end == '\0' && std::isfinite(f)) return f;
    return fallback;
  }
  float f = v.asFloat(fallback);
  return std::isfinite(f) ? f : fallback;
}

// A whole number from the dictionary, clamped to [lo, hi] before it is cast:
// casting a float beyond int's range (1e30, a typo) is undefined.
int wholeNumber(const PlistValue& dict, std::string_view key, float fallback, int lo, int hi) {
  // With a finite fallback, number never yields NaN, so the clamp has an ordered value to work on.
  // With hi at 65535, 1e30 becomes 65535; the cast then drops any fraction.
  float f = std::clamp(number(dict, key, fallback), static_cast<float>(lo), static_cast<float>(hi));
  return static_cast<int>(f);
}

// Builds the four keys from the prefix, so "startColor" reads "startColorRed" through
// "startColorAlpha". Each channel falls back on its own: with only the red key present, the other
// three keep their defaults.
Color4F colorOf(const PlistValue& dict, const std::string& prefix, Color4F fallback) {
  return Color4F{
      number(dict, prefix + "Red", fallback.r), number(dict, prefix + "Green", fallback.g),
      number(dict, prefix + "Blue", fallback.b), number(dict, prefix + "Alpha", fallback.a)};
}

// Uniform in [-1, 1) from the one random source, so a fixed seed replays.
float spread() {
  // A unit() of 0.25 gives -0.5, so a base of 50 with a variance of 10 becomes 45.
  return Random::shared().unit() * 2.0f - 1.0f;
}

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// A variance of 0 still draws, so the number of draws does not depend on the colours. Clamping
// comes last: 0.9 with a variance of 0.3 may reach 1.0 but not 1.2.
Color4F varied(Color4F base, Color4F var) {
  // Four draws in a fixed order: red, green, blue, alpha.
  float r = base.r + var.r * spread();
  float g = base.g + var.g * spread();
  float b = base.b + var.b * spread();
  float a = base.a + var.a * spread();
  return Color4F{clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}

float lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

// Adding 0.5 makes the cast round to nearest: 0.5 becomes 127.5, then 128, and 1.0 becomes 255.5,
// which the cast cuts to 255.
std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f);
}

// Every byte is 255, so the picture is opaque white, 8 by 8 pixels with four bytes each.
TexturePtr makePlaceholder(const std::string& name) {
  constexpr int kSide = 8;
  auto tex = std::make_shared<Texture>(kSide, kSide,
                                       std::vector<std::uint8_t>(kSide * kSide * 4, 255), name);
  tex->markPlaceholder();
  return tex;
}

// Placeholders made here are not added to the texture cache, so a later call with the same name
// looks for the real picture again. For create() the definition cache keeps the placeholder along
// with the config.
TexturePtr loadTexture(const ParticleConfig& c, const std::string& name) {
  if (!(c.emissionRate() > 0.0f)) return nullptr;  // nothing will ever be drawn
  auto& cache = TextureCache::shared();
  if (!c.textureFileName.empty()) {
    if (TexturePtr known = cache.find(c.textureFileName)) return known;
    if (Files::shared().exists(c.textureFileName)) return cache.addImage(c.textureFileName);
  }
  if (!c.textureImageData.empty()) {
    // The suffix keeps an embedded picture apart from one cached under the plain file name.
    // Finding it in the cache saves inflating and decoding it again.
    std::string key = name + "#textureImageData";
    if (TexturePtr known = cache.find(key)) return known;
    const std::vector<std::uint8_t>& raw = c.textureImageData;
    std::optional<std::vector<std::uint8_t>> inflated;
    if (detail::looksCompressed(raw.data(), raw.size())) {
      inflated = detail::inflateBytes(raw.data(), raw.size(), kMaxEmbeddedImageBytes);
      if (!inflated) {
        log("%s: textureImageData is not valid compressed data; using a placeholder", name.c_str());
        return makePlaceholder(key);
      }
    }
    // A bare PNG starts with 0x89, whose low four bits are 9 and not 8, so looksCompressed passes
    // it over and raw is decoded as it is. This is a reference in both cases, so inflated must
    // live until fromEncoded returns.
    const std::vector<std::uint8_t>& png = inflated ? *inflated : raw;
    TexturePtr tex = Texture::fromEncoded(png.data(), png.size(), key);
    if (!tex) {
      log("%s: textureImageData is not a picture; using a placeholder", name.c_str());
      return makePlaceholder(key);
    }
    cache.add(key, tex);
    return tex;
  }
  if (!c.textureFileName.empty()) {
    log("%s: texture \"%s\" not found; using a placeholder", name.c_str(),
        c.textureFileName.c_str());
    return makePlaceholder(c.textureFileName);
  }
  log("%s: no textureFileName or textureImageData; using a placeholder", name.c_str());
  return makePlaceholder(name + "#placeholder");
}

// What a file defines: its settings and its resolved picture.
struct Definition {
  ParticleConfig config;
  TexturePtr texture;
};

// Parsed definitions per file name, failures included (as null), so a pop
// that fires every second reads its file, and complains about it, once.
std::map<std::string, std::shared_ptr<const Definition>>& definitionCache() {
  // A std::map leaves its elements in place when others are added, which lets definitionOf return
  // a reference to a slot. Another container might move them.
  static std::map<std::string, std::shared_ptr<const Definition>> cache;
  return cache;
}

// Joins all unknown keys into one log line, so a definition with many of them does not log once
// for each.
ParticleConfig configWithLog(const PlistValue& dict, const std::string& name) {
  std::vector<std::string> unknown;
  ParticleConfig config = particleConfigFromPlist(dict, name, &unknown);
  if (!unknown.empty()) {
    std::string list;
    for (const auto& k : unknown) list += (list.empty() ? "" : ", ") + k;
    log("%s: unknown particle keys ignored: %s", name.c_str(), list.c_str());
  }
  return config;
}

ParticleSystemPtr makeSystem(const ParticleConfig& config, TexturePtr texture,
                             const std::string& name) {
  auto system = makeNode<ParticleSystem>(config, name);
  if (system) system->setTexture(std::move(texture));
  return system;
}

}  // namespace

float ParticleConfig::emissionRate() const {
  // The negated test also catches a NaN life. For 100 particles living 2 seconds the rate is 50
  // per second, which keeps about 100 in the air.
  if (!(life > 0.0f) || maxParticles <= 0) return 0.0f;
  return static_cast<float>(maxParticles) / life;
}

BlendMode blendModeFromGL(int source, int destination) {
  (void)source;
  return destination == kGlOne ? BlendMode::Additive : BlendMode::Alpha;
}

// The fallbacks passed here repeat the default values in ParticleConfig, so change both together.
// Log lines for bad values are written here, but unknown keys are only collected for the caller,
// and only if it passes a vector.
ParticleConfig particleConfigFromPlist(const PlistValue& dict, const std::string& name,
                                       std::vector<std::string>* unknownKeys) {
  ParticleConfig c;
  if (unknownKeys) {
    for (const auto& key : dict.keys()) {
      if (!knownKeys().contains(key)) unknownKeys->push_back(key);
    }
  }
  float maxParticles = number(dict, "maxParticles", 0.0f);
  // Limited while still a float, so the cast below gets a value from 0 to 10000: 1e9 becomes
  // 10000, -5 becomes 0 and 12.7 becomes 12.
  if (maxParticles > static_cast<float>(kMaxParticlesLimit)) {
    log("%s: maxParticles %.0f is more than %d; using %d", name.c_str(),
        static_cast<double>(maxParticles), kMaxParticlesLimit, kMaxParticlesLimit);
    maxParticles = static_cast<float>(kMaxParticlesLimit);
  }
  c.maxParticles = static_cast<int>(std::max(maxParticles, 0.0f));
  // Negative values are folded into the single value kEndless because update compares with it
  // exactly: -5 becomes -1.
  c.duration = number(dict, "duration", ParticleConfig::kEndless);
  // Any negative duration means endless.
  if (c.duration < 0.0f) c.duration = ParticleConfig::kEndless;
  c.life = number(dict, "particleLifespan", 0.0f);
  c.lifeVar = number(dict, "particleLifespanVariance", 0.0f);
  c.angle = number(dict, "angle", 0.0f);
  c.angleVar = number(dict, "angleVariance", 0.0f);
  c.sourcePositionVar = Vec2(number(dict, "sourcePositionVariancex", 0.0f),
                             number(dict, "sourcePositionVariancey", 0.0f));
  float type = number(dict, "emitterType", 0.0f);
  if (type != 0.0f && type != 1.0f) {
    log("%s: emitterType %g is neither 0 (gravity) nor 1 (radius); using gravity", name.c_str(),
        static_cast<double>(type));
    type = 0.0f;
  }
  c.mode = type == 1.0f ? EmitterMode::Radius : EmitterMode::Gravity;
  c.gravity = Vec2(number(dict, "gravityx", 0.0f), number(dict, "gravityy", 0.0f));
  c.speed = number(dict, "speed", 0.0f);
  c.speedVar = number(dict, "speedVariance", 0.0f);
  c.radialAccel = number(dict, "radialAcceleration", 0.0f);
  c.radialAccelVar = number(dict, "radialAccelVariance", 0.0f);
  c.tangentialAccel = number(dict, "tangentialAcceleration", 0.0f);
  c.tangentialAccelVar = number(dict, "tangentialAccelVariance", 0.0f);
  // The particle starts at maxRadius and ends at minRadius, whichever is larger: 0 and 100 in that
  // order make it spiral outwards.
  c.startRadius = number(dict, "maxRadius", 0.0f);
  c.startRadiusVar = number(dict, "maxRadiusVariance", 0.0f);
  c.endRadius = number(dict, "minRadius", 0.0f);
  c.endRadiusVar = number(dict, "minRadiusVariance", 0.0f);
  c.rotatePerSecond = number(dict, "rotatePerSecond", 0.0f);
  c.rotatePerSecondVar = number(dict, "rotatePerSecondVariance", 0.0f);
  c.startSize = number(dict, "startParticleSize", 0.0f);
  c.startSizeVar = number(dict, "startParticleSizeVariance", 0.0f);
  // Only exactly -1 means "same as start". Another negative value, such as -2, is taken as a real
  // size, and emitOne raises the result to 0 if it is still negative after the variance.
  c.endSize = number(dict, "finishParticleSize", ParticleConfig::kSameAsStart);
  // This one key is written with a capital F; accept both spellings.
  c.endSizeVar =
      number(dict, "FinishParticleSizeVariance", number(dict, "finishParticleSizeVariance", 0.0f));
  c.startSpin = number(dict, "rotationStart", 0.0f);
  c.startSpinVar = number(dict, "rotationStartVariance", 0.0f);
  c.endSpin = number(dict, "rotationEnd", 0.0f);
  c.endSpinVar = number(dict, "rotationEndVariance", 0.0f);
  c.startColor = colorOf(dict, "startColor", Color4F{1, 1, 1, 1});
  c.startColorVar = colorOf(dict, "startColorVariance", Color4F{0, 0, 0, 0});
  c.endColor = colorOf(dict, "finishColor", Color4F{1, 1, 1, 1});
  c.endColorVar = colorOf(dict, "finishColorVariance", Color4F{0, 0, 0, 0});
  // GL enums are small; anything beyond this range is no GL blend factor.
  c.blend = blendModeFromGL(wholeNumber(dict, "blendFuncSource", 770.0f, -1, 0xFFFF),
                            wholeNumber(dict, "blendFuncDestination", 771.0f, -1, 0xFFFF));
  c.textureFileName = dict["textureFileName"].asString();
  const PlistValue& data = dict["textureImageData"];
  // Text that fails to decode leaves the bytes empty, so loadTexture goes on as if the key were
  // absent.
  if (data.isString()) {
    // Stored as base64 text in a <string>.
    auto bytes = detail::base64Decode(data.asString());
    if (bytes) {
      c.textureImageData = std::move(*bytes);
    } else {
      log("%s: textureImageData is not valid base64; ignored", name.c_str());
    }
  } else if (data.type() == PlistValue::Type::Data) {
    c.textureImageData = data.asData();
  }
  // This only logs. The system stays silent because emissionRate returns 0 for such a config and
  // resetSystem then leaves it inactive.
  if (c.maxParticles > 0 && !(c.life > 0.0f)) {
    log("%s: particleLifespan must be above 0; the system emits nothing", name.c_str());
  }
  return c;
}

// --- ParticleSystem ---

namespace {

// The cached definition of `plistFile`, read the first time (null: the file
// gives nothing to emit, which is said once).
const std::shared_ptr<const Definition>& definitionOf(const std::string& plistFile) {
  auto& cache = definitionCache();
  auto it = cache.find(plistFile);
  if (it == cache.end()) {
    // Stays null on either failure. The null is stored as well, so the next call finds an entry
    // and neither reads the file nor logs again.
    std::shared_ptr<Definition> def;
    PlistResult r = readPlistFile(plistFile);
    if (!r.ok()) {
      log("particles: %s; the system emits nothing", r.error.c_str());
    } else if (!r.value.isDict()) {
      log("particles: %s: the top value is not a dictionary; the system emits nothing",
          plistFile.c_str());
    } else {
      def = std::make_shared<Definition>();
      def->config = configWithLog(r.value, plistFile);
      // Must run before the bytes are dropped below, since the embedded picture is decoded from
      // them.
      def->texture = loadTexture(def->config, plistFile);
      // Only the decoded picture is needed from here on.
      def->config.textureImageData = {};
    }
    it = cache.emplace(plistFile, std::move(def)).first;
  }
  return it->second;
}

}  // namespace

// The result is dropped because filling the cache is the whole purpose. A file that fails is
// cached as null here too, so a later create() does not try it again.
void ParticleSystem::prepare(const std::string& plistFile) {
  (void)definitionOf(plistFile);
}

ParticleSystemPtr ParticleSystem::create(const std::string& plistFile) {
  const auto& def = definitionOf(plistFile);
  // A default config has maxParticles 0, so the system never becomes active. With auto-remove on,
  // its first update under a parent takes it out.
  if (!def) return makeSystem(ParticleConfig{}, nullptr, plistFile);
  return makeSystem(def->config, def->texture, plistFile);
}

// Bypasses definitionCache, so each call resolves the picture anew, with the texture cache as the
// only shortcut. createFromPlist ends here too and therefore also logs its unknown keys on every
// call.
ParticleSystemPtr ParticleSystem::createWithConfig(const ParticleConfig& config,
                                                   const std::string& name) {
  return makeSystem(config, loadTexture(config, name), name);
}

// Clears the definitions only; pictures in TextureCache stay. Living systems are not affected, as
// they hold their own config and texture pointer, but a reference obtained from definitionOf must
// not be kept across this call.
void ParticleSystem::purgeCache() {
  definitionCache().clear();
}

ParticleSystem::ParticleSystem(ParticleConfig config, std::string name)
    : config_(std::move(config)), name_(std::move(name)) {}

bool ParticleSystem::init() {
  if (!Node::init()) return false;
  // The factories decode the picture; the bytes are not needed by a system.
  config_.textureImageData = {};
  // Sets active_ from the config, so a new system is ready to emit at its first update without a
  // separate start call.
  resetSystem();
  return true;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  elapsed_ = 0.0f;
  emitCounter_ = 0.0f;
  // update divides by the emission rate whenever active_ is true, so this flag may only be set
  // when the rate is above 0.
  active_ = config_.emissionRate() > 0.0f;
}

// Leaves particles_ alone, so isFinished turns true only after update has dropped the last one.
// Only resetSystem starts emission again.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitCounter_ = 0.0f;
}

// Maps the node's own origin into the parent's space, which gives the place where the system
// stands at this moment.
Vec2 ParticleSystem::emitterOriginInParent() {
  return nodeToParentTransform().apply(Vec2());
}

// Draws one particle's random values and stores it at age 0. The number of draws depends on the
// config alone, never on the values drawn, which keeps later particles in step when a seed is
// replayed.
void ParticleSystem::emitOne() {
  const ParticleConfig& c = config_;
  Particle p;
  // Draw order is fixed (life, position, colours, size, spin, angle, mode
  // values) so a seed replays the same system.
  p.life = c.life + c.lifeVar * spread();
  // Two separate statements fix which draw is x and which is y. As arguments of one constructor
  // call, the order of the two draws would be unspecified.
  float sx = spread();
  float sy = spread();
  p.pos = Vec2(c.sourcePositionVar.x * sx, c.sourcePositionVar.y * sy);
  p.origin = emitterOriginInParent();
  p.color = varied(c.startColor, c.startColorVar);
  p.colorEnd = varied(c.endColor, c.endColorVar);
  p.size = std::max(0.0f, c.startSize + c.startSizeVar * spread());
  // No draw is made for the end size here, so switching a definition between kSameAsStart and a
  // real end size shifts the random sequence after this point.
  if (c.endSize == ParticleConfig::kSameAsStart) {
    p.sizeEnd = p.size;
  } else {
    p.sizeEnd = std::max(0.0f, c.endSize + c.endSizeVar * spread());
  }
  p.spin = c.startSpin + c.startSpinVar * spread();
  p.spinEnd = c.endSpin + c.endSpinVar * spread();
  float angle = degreesToRadians(c.angle + c.angleVar * spread());
  if (c.mode == EmitterMode::Gravity) {
    float speed = c.speed + c.speedVar * spread();
    // An angle of 90 with a speed of 100 gives a velocity of about (0, 100), straight up.
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
  } else {
    p.angle0 = angle;
    p.radius0 = c.startRadius + c.startRadiusVar * spread();
    p.radiusEnd = c.endRadius + c.endRadiusVar * spread();
    p.turnRate = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVar * spread());
    // Replaces the position drawn from sourcePositionVar, which has no effect in radius mode. The
    // value matches what update computes for age 0.
    p.pos = Vec2(std::cos(angle), std::sin(angle)) * p.radius0;
  }
  // A particle drawn with no life to live never shows; it is dropped after
  // its draws, so the random sequence does not depend on it.
  if (!(p.life > 0.0f)) return;
  particles_.push_back(p);
}

// Emission comes first and ageing second, so a new particle already ages and moves by the full dt
// in the update that emits it. Removal from the parent comes last, after all work on the
// particles.
void ParticleSystem::update(float dt) {
  // Turns a negative or NaN dt into 0, so time never runs backwards and NaN cannot spread into
  // ages and positions.
  if (!(dt >= 0.0f)) dt = 0.0f;
  if (active_) {
    float rate = config_.emissionRate();
    float interval = 1.0f / rate;
    const auto cap = static_cast<std::size_t>(config_.maxParticles);
    // With maxParticles 100 and life 2 the interval is 0.02, so a dt of 0.05 emits two particles
    // and carries about 0.01 over. A full system adds no time, and the owed time is cut to one
    // interval below, so a freed place does not set off a burst.
    if (particles_.size() < cap) emitCounter_ += dt;
    while (particles_.size() < cap && emitCounter_ >= interval) {
      emitOne();
      // Taken off even when emitOne dropped its particle for having no life. Otherwise a
      // definition that yields only such particles would loop here forever.
      emitCounter_ -= interval;
    }
    // Owed emission does not pile up while the system is full.
    if (particles_.size() >= cap) emitCounter_ = std::min(emitCounter_, interval);
    elapsed_ += dt;
    // Tested after emission, so the update that passes the duration still emits its full share.
    // Even a duration of 0 can emit in the first update.
    if (config_.duration != ParticleConfig::kEndless && elapsed_ > config_.duration) stopSystem();
  }

  const bool gravity = config_.mode == EmitterMode::Gravity;
  // i moves on only for a particle that is kept. After a removal, the former last particle sits at
  // i and has not been aged yet, so the same index must be visited again.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    // Particles that pass this test have an age below their life, so fraction stays under 1 in the
    // code that moves and draws them.
    if (p.age >= p.life) {
      // Order among particles does not matter to the picture much; swap-and-pop keeps it O(1).
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    if (gravity) {
      // Radial and tangential pushes are measured from the emission point.
      Vec2 radial;
      // At the emission point the length is 0 and there is no direction; radial then stays zero,
      // which avoids a division by zero and leaves only gravity acting. At (3, 4) radial is (0.6,
      // 0.8) and tangential (-0.8, 0.6), a quarter turn counter-clockwise.
      float len = p.pos.length();
      if (len > 0.0f) radial = p.pos / len;
      Vec2 tangential(-radial.y, radial.x);
      Vec2 accel = config_.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
      // Velocity changes before position, so the new speed already counts in this step: from rest,
      // a gravity of -100 and a dt of 0.1 give a speed of -10 and a move of -1. Swapping the two
      // lines would change every path.
      p.velocity += accel * dt;
      p.pos += p.velocity * dt;
    } else {
      float t = fraction(p);
      // Angle and radius are computed afresh from the age, so no error builds up over frames. With
      // a radius from 100 to 0 and a life of 2, an age of 0.5 gives t = 0.25 and a radius of 75.
      float a = p.angle0 + p.turnRate * p.age;
      float r = lerp(p.radius0, p.radiusEnd, t);
      p.pos = Vec2(std::cos(a), std::sin(a)) * r;
    }
    ++i;
  }

  // A system that never became active has no particles either, so it is removed here at its first
  // update. Without a parent nothing happens, and the test is repeated at the next update.
  if (autoRemove_ && isFinished() && parent_ != nullptr) {
    // Keep this node alive until update returns; the parent held the last owner.
    auto self = shared_from_this();
    removeFromParent(true);
  }
}

// Only the scale and rotation part of the transform is applied to the offset. The translation is
// left out because origin already holds the place of emission, so moving the system does not drag
// the particle along. At scale 2, origin (10, 0) and offset (3, 4) give (16, 8).
Vec2 ParticleSystem::particlePositionInParent(std::size_t i) {
  if (i >= particles_.size()) return Vec2();
  const Particle& p = particles_[i];
  AffineTransform toParent = nodeToParentTransform();
  Vec2 offset(toParent.a * p.pos.x + toParent.c * p.pos.y,
              toParent.b * p.pos.x + toParent.d * p.pos.y);
  return p.origin + offset;
}

// The size is in the system's own units, before the node's scale; an index out of range gives 0.
float ParticleSystem::particleSize(std::size_t i) const {
  if (i >= particles_.size()) return 0.0f;
  const Particle& p = particles_[i];
  return lerp(p.size, p.sizeEnd, fraction(p));
}

// Leaves out the node's colour and opacity, which draw multiplies in.
Color4F ParticleSystem::particleColor(std::size_t i) const {
  if (i >= particles_.size()) return Color4F{};
  const Particle& p = particles_[i];
  float t = fraction(p);
  return Color4F{lerp(p.color.r, p.colorEnd.r, t), lerp(p.color.g, p.colorEnd.g, t),
                 lerp(p.color.b, p.colorEnd.b, t), lerp(p.color.a, p.colorEnd.a, t)};
}

// Collects all particles into one vertex and index list and draws them in a single call with one
// texture and one blend mode. The origin is stored in the parent's space, but world is applied to
// node-space corners, so each origin is first taken back through the inverse of the node's
// transform. The node's transform then cancels out for the origin and acts only on the offset, as
// in particlePositionInParent.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
  if (particles_.empty()) return;
  AffineTransform toParent = nodeToParentTransform();
  float det = toParent.a * toParent.d - toParent.b * toParent.c;
  // At scale 0 nothing shows (and the parent's space cannot be reached).
  if (det == 0.0f || !std::isfinite(det)) return;
  AffineTransform fromParent = toParent.inverse();

  vertices_.clear();
  indices_.clear();
  vertices_.reserve(particles_.size() * 4);
  indices_.reserve(particles_.size() * 6);
  const float tint[3] = {color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f};
  const float nodeAlpha = opacity_ / 255.0f;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    float t = fraction(p);
    float half = lerp(p.size, p.sizeEnd, t) * 0.5f;
    // Skipped particles add no vertices, so a particle's index i does not tell where its vertices
    // are.
    if (!(half > 0.0f)) continue;
    // The emission point in today's node space, then the particle's offset.
    Vec2 center = fromParent.apply(p.origin) + p.pos;
    float spin = -degreesToRadians(lerp(p.spin, p.spinEnd, t));  // clockwise on screen
    // cs and sn are cosine and sine already multiplied by half the side; without spin they are
    // simply half and 0. For a half of 5 and a spin of 90 degrees they are about 0 and -5, which
    // moves the lower left corner to the upper left: clockwise.
    float cs = half;
    float sn = 0.0f;
    if (spin != 0.0f) {
      cs = std::cos(spin) * half;
      sn = std::sin(spin) * half;
    }
    // The node's colour scales red, green and blue, and its opacity scales alpha alone, so the
    // colour is not premultiplied. A particle alpha of 0.5 at opacity 128 gives 64.
    Color4B col{toByte(lerp(p.color.r, p.colorEnd.r, t) * tint[0]),
                toByte(lerp(p.color.g, p.colorEnd.g, t) * tint[1]),
                toByte(lerp(p.color.b, p.colorEnd.b, t) * tint[2]),
                toByte(lerp(p.color.a, p.colorEnd.a, t) * nodeAlpha)};
    // Corners (-1,-1), (1,-1), (1,1), (-1,1) of the square, rotated by spin.
    const Vec2 corners[4] = {
        Vec2(center.x - cs + sn, center.y - sn - cs), Vec2(center.x + cs + sn, center.y + sn - cs),
        Vec2(center.x + cs - sn, center.y + sn + cs), Vec2(center.x - cs - sn, center.y - sn + cs)};
    // The lower corners get v = 1 and the upper ones v = 0, so v runs downwards while y runs
    // upwards.
    const Vec2 uvs[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
    // Taken from the vertices written so far, as skipped particles leave no gap. The second square
    // drawn has base 4 and the indices 4, 5, 6, 4, 6, 7: two triangles that share a diagonal.
    int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) vertices_.push_back(Vertex{world.apply(corners[k]), uvs[k], col});
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
  }
  // Reached with living particles when each of them has shrunk to size 0.
  if (indices_.empty()) return;
  renderer.drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()), config_.blend);
}

}  // namespace engine
