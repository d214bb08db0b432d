#include "game/play/play_scene.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/scene/render_texture.h"
#include "game/core/balloon_files.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/settings.h"
#include "game/core/skeleton_cache.h"
#include "game/core/vertical_scale.h"
#include "game/overlays/calm_mode.h"
#include "game/overlays/hint_animation.h"
#include "game/overlays/particle_setup.h"
#include "game/overlays/setting_panel.h"

namespace zeffolo {
namespace {

// Tag of the sun's pause-and-call sequence: one chain at a time.
constexpr int kSunChainTag = 7301;
// Tag of the squash a tap gives the sun at once.
constexpr int kSunSquashTag = 7302;

// Where the hint hand blinks and the hint burst goes: over the hint balloon.
constexpr engine::Vec2 kHintSpot{650.0f, 343.0f};

// Used both by drawAhead in ShowHint and by the labels in Go321. The two must agree in font and
// size, or the texts drawn ahead would not be the ones shown.
constexpr const char* kCountdownFont = "Arial Rounded MT Bold";
constexpr float kCountdownSize = 170.0f;

// Named once so that warmUp prepares the same effects the bursts load later.
constexpr const char* kBalloonBurst = "Bubble_pop_particle.plist";
constexpr const char* kObjectBurst = "Bubble_pop_particle_object.plist";

}  // namespace

const std::array<const char*, 15> kAppreciationVocals = {
    "CLEVER .mp3",         "COOL .mp3",      "FANTASTIC .mp3",       "GOOD 1 .mp3",
    "GREAT GOING .mp3",    "LOVELY .mp3",    "PERFECT .mp3",         "SMART .mp3",
    "SO QUICK .mp3",       "TERRIFIC .mp3",  "VERY FAST .mp3",       "VERY GOOD .mp3",
    "VERY WELL DONE .mp3", "WELL DONE .mp3", "YOU ARE ROCKING .mp3",
};

namespace {

// The value of a stored step in a table whose first row is step `lowest`. A
// step that matches no row (a damaged store, a store of another version)
// would leave the value at 0 for good (a flight time of 0, balloons of size
// 0): it counts as the first run's step, and `stored` says so too.
template <std::size_t N>
float valueOfStep(int step, int& stored, int lowest, const std::array<float, N>& rows,
                  const char* key, const char* what, int firstRunStep) {
  if (step < lowest || step >= lowest + static_cast<int>(N)) {
    engine::log("%s %d is not a %s step; using %d", key, step, what, firstRunStep);
    stored = step = firstRunStep;
  }
  return rows[static_cast<std::size_t>(step - lowest)];
}

}  // namespace

void applyBalloonSpeed(int speedStep) {
  Speed_Ballon = valueOfStep(speedStep, Speed, 2, std::array{4.0f, 8.0f, 12.0f, 15.0f}, "Speed",
                             "speed", kFirstRunSpeed);
}

void applyBalloonSize(int sizeStep) {
  Size_Ballon = valueOfStep(sizeStep, Size1, 2, std::array{1.0f, 0.8f, 0.6f, 0.45f, 0.3f}, "Size1",
                            "size", kFirstRunSize1);
}

void loadBalloonSettings() {
  Speed = settings::read(keys::Speed);
  Size1 = settings::read(keys::Size1);
  Contrast = settings::readContrastStep();
  applyBalloonSize(Size1);
  applyBalloonSpeed(Speed);
}

std::shared_ptr<engine::SkeletonNode> PlayScene::makeSkeleton(const std::string& json,
                                                              const std::string& atlas,
                                                              const std::string& skin,
                                                              const std::string& animation) {
  auto node = createSkeleton(json, atlas);
  node->setSkin(skin);
  // The loop goes on track 1, the same track sunStep adds to, so a sun's later animations follow
  // this one instead of playing beside it.
  node->setAnimation(1, animation, true);
  return node;
}

void PlayScene::rememberTouch(const std::vector<engine::Touch>& touches) {
  // Converted to the scene's own space, since the scene can be shifted and scaled while its
  // children's boxes are measured inside it. An empty list leaves the last point standing.
  if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
}

bool PlayScene::touchTakenByPanel(const std::vector<engine::Touch>& touches) const {
  if (touches.empty()) return false;
  auto panel = panel_.lock();
  return panel && panel->takesTouchAt(touches.front().location);
}

bool PlayScene::onDisc(engine::Node& button, engine::Vec2 p) {
  const engine::Rect box = button.boundingBox();
  const float rx = box.size.width / 2.0f;
  const float ry = box.size.height / 2.0f;
  if (rx <= 0.0f || ry <= 0.0f) return false;
  const float dx = (p.x - box.midX()) / rx;
  const float dy = (p.y - box.midY()) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

bool PlayScene::panelGivesWayAt(engine::Vec2 designPoint) {
  if (!sun_ || !sun_->isVisible() || sun_->scaleX() == 0.0f || sun_->scaleY() == 0.0f) return false;
  return onDisc(*sun_, convertToNodeSpace(designPoint));
}

void PlayScene::followBone(engine::SkeletonNode& balloon, engine::Node& face,
                           const std::string& boneName, float scaleFactor, float drop) {
  // A skeleton without the named bone leaves the face as it was.
  const engine::Bone* bone = balloon.findBone(boneName);
  if (!bone) return;
  face.setScale(bone->worldScaleX() * scaleFactor, bone->worldScaleY() * scaleFactor);
  // An upright bone stands at 90 degrees and gives the face rotation 0; a bone at 80 gives 10.
  face.setRotation(90.0f - bone->rotation);
  // The bone's position is in the balloon's space, so it fits only a face that is the balloon's
  // direct child.
  face.setPosition(bone->worldX, bone->worldY - drop);
}

// ---------------------------------------------------------------- sky

namespace {

// One step of the sky cycle: which background goes, which comes, what the
// suns do, and the stage after it. Stages and backgrounds are 1-3.
struct SkyStep {
  int outgoing;
  int incoming;
  float sunFadeOut;  // seconds; 0: the suns keep their opacity
  float sunFadeIn;   // seconds; 0: as above
  int next;
};
// Row skyStage_ - 1 is the step to take. Each row's incoming picture is its next stage and the
// outgoing picture of the row after, so the cycle closes as 1, 2, 3, 1. A row that broke this
// would fade out a picture that is not on show.
constexpr SkyStep kSkySteps[3] = {
    {1, 2, 0.8f, 0.0f, 2},  // day to night: the suns go
    {2, 3, 0.0f, 1.0f, 3},  // night to morning: they come back
    {3, 1, 0.0f, 0.0f, 1},  // morning to day
};

}  // namespace

void PlayScene::crossFadeSky(std::size_t from, std::size_t to) {
  // Two opaque skies fading at once let the black behind them show through
  // half-way. So the picture drawn beneath stays opaque while the one drawn
  // above changes: the incoming one rises over the outgoing one, or the
  // outgoing one thins away over the incoming one. Either way the change
  // takes the incoming fade's time.
  const SkyFade& f = style_.sky;
  const std::shared_ptr<engine::Sprite>& outgoing = backgrounds_.at(from);
  const std::shared_ptr<engine::Sprite>& incoming = backgrounds_.at(to);
  // Wraps an action in the style's delay, or hands it back unchanged when there is none.
  auto afterDelay = [&f](engine::ActionPtr action) -> engine::ActionPtr {
    if (f.incomingDelay <= 0.0f) return action;
    return engine::Sequence::create(
        {engine::DelayTime::create(f.incomingDelay), std::move(action)});
  };
  // Steps 0 to 1 and 1 to 2 come here. The outgoing picture stays opaque until the delay and the
  // fade are over, then drops out at once. It must not stay: picture 1, left opaque, would cover
  // picture 0 when the day returns.
  if (to > from) {  // drawn above (added later at the same z-order)
    incoming->runAction(afterDelay(engine::FadeIn::create(f.incoming)));
    outgoing->runAction(engine::Sequence::create(
        {engine::DelayTime::create(f.incomingDelay + f.incoming), engine::FadeOut::create(0.0f)}));
  } else {
    // Only 2 to 0 comes here. The day picture lies beneath, so it can turn opaque in one go,
    // hidden, before the morning above it thins away.
    incoming->runAction(afterDelay(engine::FadeIn::create(0.0f)));
    outgoing->runAction(afterDelay(engine::FadeOut::create(f.incoming)));
  }
}

void PlayScene::BackgroundEffect() {
  // Any other stage would index outside kSkySteps. The stage must also match the picture on show:
  // Normal_View starts it at 1, and addSkyPictures leaves only the first picture opaque.
  if (skyStage_ < 1 || skyStage_ > 3) return;
  const SkyStep& step = kSkySteps[skyStage_ - 1];
  crossFadeSky(static_cast<std::size_t>(step.outgoing - 1),
               static_cast<std::size_t>(step.incoming - 1));
  // Both suns get the same fade, so neither is left behind in the night sky.
  for (auto* sun : {sun_.get(), secondSun_.get()}) {
    if (step.sunFadeOut > 0.0f) sun->runAction(engine::FadeOut::create(step.sunFadeOut));
    if (step.sunFadeIn > 0.0f) sun->runAction(engine::FadeIn::create(step.sunFadeIn));
  }
  skyStage_ = step.next;
}

// ---------------------------------------------------------------- sun

void PlayScene::sunStep(const std::string& animation, float pause, void (PlayScene::*next)()) {
  // Calm mode slows the endless idle looks to half speed; a tap's answer
  // keeps its own.
  const bool tapAnswer = animation == "Tap" || animation == "Tap2";
  // Only the animation slows down; the pause before the next step is the same in calm mode.
  const float pace = (calmMode() && !tapAnswer) ? 0.5f : 1.0f;
  sun_->setTimeScale(pace);
  secondSun_->setTimeScale(pace);
  sun_->addAnimation(1, animation, true, 0.0f);
  // The chain goes on from here only: an earlier pause-and-call still
  // waiting (a tap cuts into the chain) is dropped, or every tap would start
  // one more endless chain on the sun.
  sun_->stopActionByTag(kSunChainTag);
  // The chain runs on sun_ alone, and the second sun just receives the same animation. After the
  // pause, next calls sunStep again, which gives 7 s of idle, 2 s of one look, then idle again
  // without end.
  auto chain =
      engine::Sequence::create({engine::DelayTime::create(pause),
                                engine::CallFunc::create([this, next] { (this->*next)(); })});
  chain->setTag(kSunChainTag);
  sun_->runAction(chain);
  secondSun_->addAnimation(1, animation, true, 0.0f);
}

// Reached from the scene's first timer and, after that, from the chain. Timers with any of the
// three names are cancelled first, so that a waiting one cannot cut into the step begun here.
void PlayScene::sunIdealEB() {
  unschedule("sunIdealEB");
  unschedule("sunIdealAnimations");
  unschedule("sunTapAnimations");
  sun_->setToSetupPose();
  secondSun_->setToSetupPose();
  const std::uint32_t r = engine::Random::shared().next();
  sunStep((r & 1u) == 0 ? "idle" : "idle_EB", 7.0f, &PlayScene::sunIdealAnimations);
}

void PlayScene::sunIdealAnimations() {
  unschedule("sunIdealEB");
  unschedule("sunIdealAnimations");
  unschedule("sunTapAnimations");
  sun_->setToSetupPose();
  secondSun_->setToSetupPose();
  static constexpr const char* kLooks[4] = {"Down", "Left", "Right", "UP"};
  const std::uint32_t r = engine::Random::shared().next();
  // The two lowest bits choose among the four looks: r = 6 gives index 2, "Right".
  sunStep(kLooks[r & 3u], 2.0f, &PlayScene::sunIdealEB);
}

void PlayScene::sunTapAnimations() {
  // Matters most right after the start: a tap before startPlaying's 0.2 s timer has fired would
  // otherwise be overridden by that timer's idle step.
  unschedule("sunIdealEB");
  unschedule("sunIdealAnimations");
  unschedule("sunTapAnimations");
  sun_->setToSetupPose();
  secondSun_->setToSetupPose();
  const std::uint32_t r = engine::Random::shared().next();
  // One draw settles both voice and movement, so the first voice goes with "Tap" and the second
  // with "Tap2".
  const bool first = (r & 1u) == 0;
  if (style_.sunTapSpeaks) playVoice(first ? "Sun tap 1.mp3" : "Sun tap 2.mp3");
  sunStep(first ? "Tap" : "Tap2", 2.0f, &PlayScene::sunIdealEB);
}

void PlayScene::sunSquash() {
  // The tap's own look waits for the idle loop to end, up to about 2 s: the
  // sun squashes and springs back in the tap's frame, so a toddler sees
  // that it was the sun that heard.
  const DesignFactors f = designFactors();
  for (auto* sun : {sun_.get(), secondSun_.get()}) {
    if (!sun || sun->scaleX() == 0.0f || sun->scaleY() == 0.0f) continue;
    sun->stopActionByTag(kSunSquashTag);
    sun->setScale(1.14f * f.fx, 0.86f * f.fy);
    auto spring = engine::Sequence::create({engine::ScaleTo::create(0.08f, 0.94f * f.fx, 1.06f * f.fy),
                                            engine::ScaleTo::create(0.1f, f.fx, f.fy)});
    spring->setTag(kSunSquashTag);
    sun->runAction(spring);
  }
}

// ---------------------------------------------------------------- birds

namespace {

struct BirdKind {
  const char* json;
  const char* atlas;
  // One name serves as both skin and animation, so a new bird's skeleton needs the two to be
  // called the same.
  const char* skinAndAnimation;
  float scale;  // times the balloon size
  const char* sound;
};
// Row kind - 1. The third bird is drawn at half size: with Size_Ballon at 0.8 its scale is 0.4,
// before the design factors.
constexpr BirdKind kBirds[3] = {
    {"Birds_1.json", "Birds_1.atlas", "Flying", 1.0f, "Bird tap 1.mp3"},
    {"Birds_2.json", "Birds_2.atlas", "Movements", 1.0f, "Bird 2 tap 1.mp3"},
    {"Bird_3.json", "Bird_3.atlas", "Tap_2", 0.5f, "Bird 3 tap 1.mp3"},
};

}  // namespace

// kind has to be 1 to 3, as popBalloon draws it.
const char* PlayScene::birdSound(int kind) {
  return kBirds[kind - 1].sound;
}

void PlayScene::warmUp() {
  // Only the cached data is wanted; the nodes go at once.
  for (const BirdKind& b : kBirds) (void)createSkeleton(b.json, b.atlas);
  engine::ParticleSystem::prepare(kBalloonBurst);
  engine::ParticleSystem::prepare(kObjectBurst);
  // The sounds of every play scene, read ahead so that the first pop, bird,
  // praise or countdown number costs its frame nothing.
  std::vector<std::string> sounds(kAppreciationVocals.begin(), kAppreciationVocals.end());
  for (const BirdKind& b : kBirds) sounds.emplace_back(b.sound);
  for (const char* s : {"balloon tap.mp3", "Tap Button.mp3", "GO.mp3", "3.mp3", "2.mp3", "1.mp3",
                        "Sun tap 1.mp3", "Sun tap 2.mp3", SettingPanel::kClick})
    sounds.emplace_back(s);
  // The upper limits match chooseObjectBalloon's range and the eight colour balloons. If either
  // grows, its loop here must grow too, or the new sound is first read at its pop.
  for (int n = 1; n <= 7; ++n) sounds.push_back(withNumber("objSnd%d.mp3", n));  // object balloons
  for (int n = 1; n <= 8; ++n) sounds.push_back(colourWordSound(n));             // balloon colours
  engine::audio().prepareEffects(sounds);
}

// Places the bird at the last touch and leaves it hovering there. The caller has to pass it to
// flyBirdAway, whose last step is what takes it out of the scene.
std::shared_ptr<engine::SkeletonNode> PlayScene::releaseBird(int kind) {
  const BirdKind& b = kBirds[kind - 1];
  if (style_.birdSpeaksOnRelease) engine::audio().playEffect(b.sound);
  auto bird = createSkeleton(b.json, b.atlas);
  bird->setSkin(b.skinAndAnimation);
  bird->setAnimation(1, b.skinAndAnimation, true);
  const DesignFactors f = designFactors();
  bird->setScale(f.fx * Size_Ballon * b.scale, f.fy * Size_Ballon * b.scale);
  addChild(bird, 50);
  bird->setPosition(touchPoint_);
  // The slot holds the latest bird of its kind. An earlier one still in flight stays a child of
  // the scene until its own sequence removes it.
  birds_[static_cast<std::size_t>(kind - 1)] = bird;
  return bird;
}

std::shared_ptr<engine::SkeletonNode> PlayScene::Ballon_Bird1() {
  return releaseBird(1);
}
std::shared_ptr<engine::SkeletonNode> PlayScene::Ballon_Bird2() {
  return releaseBird(2);
}
std::shared_ptr<engine::SkeletonNode> PlayScene::Ballon_Bird3() {
  return releaseBird(3);
}

void PlayScene::flyBirdAway(const std::shared_ptr<engine::SkeletonNode>& bird, engine::Vec2 target,
                            float seconds) {
  bird->runAction(engine::Sequence::create(
      {engine::MoveTo::create(seconds, target), engine::RemoveSelf::create()}));
}

// ---------------------------------------------------------------- opening

void PlayScene::ShowHint() {
  const DesignFactors f = designFactors();
  if (isIphone5) {
    hintPicture_ = engine::Sprite::create("P6_Transparent_iphone.png");
    hintPicture_->setPosition(512.0f, 384.0f);
    addChild(hintPicture_, 50);
  } else {
    hintPicture_ = engine::Sprite::create("P6_Transparent.png");
    hintPicture_->setPosition(512.0f, 384.0f);
    hintPicture_->setScale(f.fx, f.fy);
    addChild(hintPicture_, 100);
  }

  // Draws 1 to 7, never 8. updateAnim ties the face to the bone "Balloon_1", which Normal_View
  // also uses for those seven, while balloon 8's face hangs on another bone.
  const int k = static_cast<int>(engine::Random::shared().modulo(7)) + 1;
  const BalloonFiles files = balloonFiles(k);
  hintBalloon_ = makeSkeleton(files.json, files.atlas, "default", "idle1");
  hintBalloon_->setPosition(499.0f, 18.0f);
  hintBalloon_->setScale(f.fx, f.fy);
  addChild(hintBalloon_, 201);

  hintFace_ = makeSkeleton("face.json", "face.atlas", "default", "idle_EB");
  hintFace_->setPosition(23.0f, 250.0f);
  hintBalloon_->addChild(hintFace_, 201);
  hintFace_->setTimeScale(0.75f + 0.25f * engine::Random::shared().unit());

  // The global lets hideable parts be found later: Go321 locks it to hide the overlay. Without an
  // overlay the hint balloon still works.
  if (auto overlay = HintAnimation::create()) {
    if (style_.hintGlobal) *style_.hintGlobal = overlay;
    addChild(overlay, 202);
    overlay->BlinkHint(kHintSpot);
  }

  // A timer of its own, because a scene such as Normal_View starts its update only when play
  // begins, and the hint's face has to move before that.
  schedule([this](float) { updateAnim(); }, "updateAnim", 0.0f);

  countdownTexts_.clear();
  for (const char* text : {"3", "2", "1", "GO"})
    countdownTexts_.push_back(engine::Label::drawAhead(text, kCountdownFont, kCountdownSize));
}

void PlayScene::updateAnim() {
  if (hintBalloon_ && hintFace_) followBone(*hintBalloon_, *hintFace_, "Balloon_1");
}

void PlayScene::hintTapped() {
  // The celebration is reached through a weak pointer. If it is gone, the burst is skipped and the
  // countdown starts all the same.
  if (style_.celebrationGlobal) {
    if (auto celebration = style_.celebrationGlobal->lock())
      celebration->ResetParticle(false, kHintSpot, 0.0f);
  }
  engine::audio().playEffect("Tap Button.mp3");
  Go321();
}

void PlayScene::Go321() {
  if (style_.hintGlobal) {
    if (auto overlay = style_.hintGlobal->lock()) overlay->HideHint();
  }
  // From here on taps no longer count as hint taps, and a scene built later sees the flag down and
  // starts without the hint.
  Go_123_Manage = false;
  // One more than the first number shown, because StartTimer subtracts before it displays.
  countdownCounter_ = 4;
  // Shrunk to nothing, not removed: updateAnim is still scheduled and goes on using the hint
  // balloon and its face.
  if (hintBalloon_) hintBalloon_->setScale(0.0f);
  if (hintPicture_) hintPicture_->setScale(0.0f);

  const DesignFactors f = designFactors();
  countdownLabel_ = engine::Label::create("", kCountdownFont, kCountdownSize);
  countdownLabel_->setPosition(512.0f, 384.0f);
  countdownLabel_->setScale(f.fx, f.fy);
  if (Contrast == 2) {
    // Over the black layer of high contrast.
    countdownLabel_->setColor(engine::Color3B{255, 0, 0});
    addChild(countdownLabel_, 5);
  } else {
    countdownLabel_->setColor(engine::Color3B{0, 0, 0});
    // z-order 0 is enough here, since the label is added after the sky and so drawn above it, and
    // the contrast layer at 2 is transparent at this setting.
    addChild(countdownLabel_, 0);
  }
  // A white rim: copies of the text just behind it, all round, so the
  // digits stand out from the glossy art and read on every sky.
  constexpr int kRimCopies = 12;
  for (int i = 0; i < kRimCopies; ++i) {
    auto rim = engine::Label::create("", kCountdownFont, kCountdownSize);
    rim->setColor(engine::Color3B{255, 255, 255});
    // The tag is the copy's place on the ring, which setCountdownText turns into an angle. Text
    // and position are filled in there at each tick.
    rim->setTag(i);
    countdownLabel_->addChild(rim, -1);
  }
  // Four ticks: at 0.7, 1.4, 2.1 and 2.8 s.
  schedule([this](float) { StartTimer(); }, "StartTimer", 0.7f, 3, 0.7f);
}

void PlayScene::StartTimer() {
  // Starting from 4, the ticks show 3, 2, 1 and GO. GO comes 2.8 s after Go321 and StartGame at
  // 3.7 s, so GO stays up for about 0.9 s.
  --countdownCounter_;
  if (countdownCounter_ == 0) {
    playVoice("GO.mp3");
    setCountdownText("GO");
  } else {
    playVoice(withNumber("%d.mp3", countdownCounter_));
    setCountdownText(withNumber("%d", countdownCounter_));
  }
  countdownLabel_->setScale(0.0f);
  // The 0.4 s of growth ends before the next tick, 0.7 s later, so one growth is over before
  // another begins.
  countdownLabel_->runAction(engine::ScaleTo::create(0.4f, designFactors().fm));
  // Asked at every tick; only the first request counts, so the game starts
  // 3 s after the first tick.
  scheduleOnce([this](float) { StartGame(); }, "StartGame", 3.0f);
}

void PlayScene::setCountdownText(const std::string& text) {
  // The text is set before the size is read, because the ring is centred on the size of the new
  // text: "GO" is wider than "1".
  countdownLabel_->setString(text);
  const engine::Size size = countdownLabel_->contentSize();
  constexpr float kRimWidth = 9.0f;  // design units at the label's own size
  const auto& rims = countdownLabel_->children();
  for (const auto& child : rims) {
    auto* rim = dynamic_cast<engine::Label*>(child.get());
    if (!rim) continue;
    rim->setString(text);
    // Spreads the copies evenly round the circle. With 12 copies, tag 3 is a quarter turn and sits
    // 9 units above the centre. The divisor is the number of children, so any other child added to
    // the label would leave a gap in the ring.
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(rim->tag()) /
                    static_cast<float>(rims.size());
    rim->setPosition(size.width / 2.0f + kRimWidth * std::cos(a),
                     size.height / 2.0f + kRimWidth * std::sin(a));
  }
}

// ---------------------------------------------------------------- praise

void PlayScene::randomAppretiation() {
  // Cuts off a praise that is still playing, so that two never overlap; the handle kept below
  // serves the next call.
  engine::audio().stopEffect(appreciationSound_);
  const std::uint32_t k =
      engine::Random::shared().modulo(static_cast<std::uint32_t>(kAppreciationVocals.size()));
  appreciationSound_ = playVoice(kAppreciationVocals[k]);
}

// ---------------------------------------------------------------- particles

std::shared_ptr<engine::ParticleSystem> PlayScene::Ballon_Particle_Show() {
  // Leaves texture and position to the caller, unlike Object_Particle_Show, which sets both
  // itself.
  auto particles = makeBurst(kBalloonBurst);
  const DesignFactors f = designFactors();
  particles->setScale(f.fx, f.fy);
  addChild(particles, 50);
  balloonParticles_ = particles;
  return particles;
}

// Called from an action, so it reads its state a little after the touch. objectNumber_ still names
// the popped picture then, because it changes only when the next flight is chosen.
std::shared_ptr<engine::ParticleSystem> PlayScene::Object_Particle_Show() {
  auto particles = makeBurst(kObjectBurst);
  const DesignFactors f = designFactors();
  particles->setScale(f.fx, f.fy);
  addChild(particles, 50);
  particles->setPosition(touchPoint_);
  objectTexture_ =
      engine::TextureCache::shared().addImage(withNumber("QZRD_obj%d.png", objectNumber_));
  particles->setTexture(objectTexture_);
  objectParticles_ = particles;
  return particles;
}

// ---------------------------------------------------------------- scaling, Back

void PlayScene::ScaleMyView_Init() {
  applyScaleAtCreation(*this);
}

void PlayScene::ScaleMyView() {
  followScale(*this, ScaleForm::Play);
}

void PlayScene::leaveToLevelScreen() {
  // One way out: a second Back before the fade starts would ask again.
  setBackKeyEnabled(false);
  setTouchEnabled(false);
  // Waiting one-shot timers such as StartGame or a delayed praise would otherwise still fire while
  // the scene is on its way out. They go before the effects are stopped, so that none can start a
  // new sound afterwards.
  unscheduleAll();
  unscheduleUpdate();
  engine::audio().stopAllEffects();
  goTo(Screen::Level, 1.5f);
}

}  // namespace zeffolo

namespace zeffolo {

// ---------------------------------------------------------------- the sky's parts

void PlayScene::addSkyPictures() {
  const DesignFactors f = designFactors();
  for (int i = 0; i < 3; ++i) {
    auto picture = engine::Sprite::create(
        withNumber(isIphone5 ? "IPHONE_QZRD_BG%d.png" : "QZRD_BG%d.png", i + 1));
    picture->setPosition(512.0f, 384.0f);
    if (!isIphone5) picture->setScale(f.fx, f.fy);
    // Only the first picture is visible at the start, which is stage 1 of the sky cycle.
    if (i > 0) picture->setOpacity(0);
    // The order of adding matters beyond this method: crossFadeSky takes a higher index to mean
    // drawn above.
    addChild(picture, 0);
    backgrounds_[static_cast<std::size_t>(i)] = picture;
    // Shifts the whole scene, so this method must run once per scene or the shift adds up.
    // Children that should ignore it subtract I5_Width from their own x, as the setting panel
    // does.
    if (i == 0 && isIphone5) setPosition(position().x + static_cast<float>(I5_Width), position().y);
  }
}

void PlayScene::addClouds(float returnX) {
  const DesignFactors f = designFactors();
  struct CloudPath {
    engine::Vec2 start;
    float seconds;  // to cross from the start to x -200
  };
  constexpr CloudPath kClouds[3] = {{{1022, 520}, 20}, {{500, 700}, 25}, {{1100, 392}, 30}};
  for (std::size_t i = 0; i < 3; ++i) {
    auto cloud = engine::Sprite::create("cloud.png");
    cloud->setScale(f.fx, f.fy);
    cloud->setPosition(kClouds[i].start);
    const float height = kClouds[i].start.y;
    // The start serves the first crossing only; later ones begin at returnX and take the same
    // time. Cloud 2 first covers 700 units in 25 s, then, with returnX at 1200, 1400 units, twice
    // as fast.
    cloud->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(kClouds[i].seconds, {-200.0f, height}),
                                  engine::Place::create({returnX, height})})));
    addChild(cloud, 0);
    clouds_[i] = cloud;
  }
}

void PlayScene::addSnow() {
  auto snow = engine::ParticleSystem::create("New_Snow_Falling.plist");
  snow->setPosition(257.0f, static_cast<float>(I5_Height) + 768.0f);
  snow->setScale(designFactors().fm);
  addChild(snow, 0);
}

void PlayScene::addSuns() {
  const DesignFactors f = designFactors();
  // Added before sun_ at the same z-order, so it is drawn behind it. sun_ is the one that takes
  // taps and carries the chain.
  secondSun_ = makeSkeleton("sun_2.json", "sun_2.atlas", "default", "idle_EB");
  secondSun_->setPosition(static_cast<float>(I5_Width) + 953.0f, 590.0f);
  secondSun_->setScale(f.fx, f.fy);
  addChild(secondSun_, 0);
  sun_ = makeSkeleton("sun.json", "sun.atlas", "default", "idle_EB");
  sun_->setPosition(static_cast<float>(I5_Width) + 953.0f, 596.0f);
  sun_->setScale(f.fx, f.fy);
  addChild(sun_, 0);
}

void PlayScene::addContrastLayer() {
  const DesignFactors f = designFactors();
  contrastLayer_ = engine::Sprite::create(isIphone5 ? "blackBG_iphone.png" : "blackBG_ipad.png");
  contrastLayer_->setPosition(512.0f, 384.0f);
  if (!isIphone5) contrastLayer_->setScale(f.fx, f.fy);
  // The layer is built at either setting and merely made transparent when high contrast is off.
  contrastLayer_->setOpacity(Contrast == 2 ? 255 : 0);
  addChild(contrastLayer_, 2);
}

engine::SkeletonNode& PlayScene::chooseObjectBalloon(int (*balloonFor)(int balloon, int picture)) {
  engine::Random& random = engine::Random::shared();
  const int c = static_cast<int>(1.0f + 7.0f * random.unit());
  // r / 2^32 as a float can round up to 1, which would give 8: object
  // balloon 8 is never flown.
  objectBalloonNumber_ = c > 7 ? 7 : c;
  objectNumber_ = static_cast<int>(random.modulo(6)) + 1;
  if (balloonFor) {
    const int b = balloonFor(objectBalloonNumber_, objectNumber_);
    if (b >= 1 && b <= 7) objectBalloonNumber_ = b;
  }

  auto& balloon = objectBalloons_[static_cast<std::size_t>(objectBalloonNumber_ - 1)];
  auto picture = engine::Sprite::create(withNumber("QZRD_obj%d.png", objectNumber_));
  picture->setPosition(30.0f, 340.0f);
  balloon->addChild(picture);
  objectPictures_[static_cast<std::size_t>(objectBalloonNumber_ - 1)] = picture;

  for (auto& b : objectBalloons_) b->setVisible(false);
  balloon->setVisible(true);
  picture->setVisible(true);
  return *balloon;
}

void PlayScene::Ballon_Object_Remove() {
  // No balloon has been chosen yet, and the index below would be out of range.
  if (objectBalloonNumber_ < 1) return;
  auto& slot = objectPictures_[static_cast<std::size_t>(objectBalloonNumber_ - 1)];
  if (auto picture = slot.lock()) picture->removeFromParent();
  slot.reset();
}

// ---------------------------------------------------------------- panel, settings

std::shared_ptr<SettingPanel> PlayScene::addSettingPanel() {
  auto panel = SettingPanel::create();
  if (!panel) return nullptr;
  panel_ = panel;
  if (style_.panelGlobal) *style_.panelGlobal = panel;
  addChild(panel, 10000);
  // shared_from_this needs the scene to be owned by a shared_ptr already, so this method cannot be
  // called from a constructor.
  panel->setHost(std::static_pointer_cast<PlayScene>(shared_from_this()));
  panel->setSettingPanel(true, true, 1);
  // Cancels the sideways shift that addSkyPictures gives the scene.
  panel->setPosition(-static_cast<float>(I5_Width), 0.0f);
  return panel;
}

void PlayScene::openSettingScreen() {
  engine::audio().playEffect("Tap Button.mp3");
  if (auto panel = panel_.lock()) panel->openSettingScreen();
}

// Stops timers and input as leaveToLevelScreen does, but lets sounds play on and stays on this
// screen. Actions already running are not stopped here.
void PlayScene::panelStopScene() {
  unscheduleUpdate();
  unscheduleAll();
  setTouchEnabled(false);
  setBackKeyEnabled(false);
}

void PlayScene::drawPanelScene(engine::RenderTexture& target) {
  target.begin();
  // Must stand between begin and end, which direct the drawing into the target.
  target.visitNode(*this);
  target.end();
}

}  // namespace zeffolo
