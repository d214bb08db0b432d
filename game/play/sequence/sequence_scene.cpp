#include "game/play/sequence/sequence_scene.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <stdexcept>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/particles/particle_system.h"
#include "engine/render/texture.h"
#include "game/core/balloon_files.h"
#include "game/core/globals.h"
#include "game/overlays/particle_setup.h"
#include "game/overlays/setting_panel.h"
#include "game/play/sequence/sequence_colours.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"

namespace zeffolo {
namespace {

// Every balloon rises to here, just above the 768-unit screen.
constexpr float kTopY = 800.0f;
// Object balloons wait here between flights.
constexpr float kObjectRestY = -600.0f;
// Where a string hangs from its balloon, in the balloon's units, and the
// strings' depth in the scene: under every balloon (50).
constexpr engine::Vec2 kStringAt{-3.0f, -5.0f};
constexpr int kStringZ = 49;

// Seconds of one flight: half the speed value to all of it.
float flightTime() {
  // With a speed value of 8, a draw of 0.5 gives 8 * 0.75 = 6 s. A larger speed value therefore
  // means a slower balloon.
  const double v = engine::Random::shared().unitClosed();
  return static_cast<float>(static_cast<double>(Speed_Ballon) * (0.5 + 0.5 * v));
}

// Whole seconds a slot balloon waits before each of its flights.
float slotWait(int k) {
  // Drawn before the switch, so slots 1 and 8 use up a random number too although their wait is
  // fixed. The casts cut off the fraction: for slot 2 a draw of 0.9 gives 1 + 2.7 = 3.7, so it
  // waits 3 s.
  const float r = engine::Random::shared().unit();
  switch (k) {
    case 1:
    case 8:
      return 1.0f;
    case 2:
    case 5:
      return static_cast<float>(static_cast<int>(1.0f + 3.0f * r));
    case 3:
    case 6:
      return static_cast<float>(static_cast<int>(3.0f + 3.0f * r));
    default:
      return static_cast<float>(static_cast<int>(4.0f + 3.0f * r));
  }
}

}  // namespace

SequenceScene::SequenceScene(const SequenceRules& rules) : PlayScene(rules.style), rules_(rules) {
  // showLabels needs kSymbolSlots different symbols for the opening batch; with fewer in the set
  // its redraw loop could not end.
  assert(rules_.symbols >= kSymbolSlots && rules_.symbols <= kMaxSymbols);
}

std::size_t SequenceScene::symbolIndex(int j) const {
  // Symbols count from 1, so 0 is refused as well as anything past the last one.
  if (j < 1 || j > rules_.symbols) throw std::out_of_range("no such symbol");
  return static_cast<std::size_t>(j);
}

bool SequenceScene::init() {
  if (!PlayScene::init()) return false;
  demoClass::setMultiTouchOn(false);
  setMultiTouchEnabled(false);
  setBackKeyEnabled(false);
  setTouchEnabled(true);
  // The mode is this scene's whoever built it (level screen, replay, panel).
  Which_Level = rules_.whichLevel;

  loadBalloonSettings();
  phase_ = 1;
  skyStage_ = 1;

  GoogleAnalytics::reportScreen(*this, rules_.screenName);
  demoClass::QELPromotion_ShowHomeScreenPopup(false);

  scheduleOnce([this](float) { keyPadTouchOnOff(); }, "keyPadTouchOnOff", 2.0f);
  schedule([this](float) { ScaleMyView(); }, "ScaleMyView", 0.0f);
  ScaleMyView_Init();
  demoClass::QELPromotion_HideMoreButton();

  if (auto celebration = ParticleSetup::create()) {
    if (rules_.style.celebrationGlobal) *rules_.style.celebrationGlobal = celebration;
    addChild(celebration, 100);
  }

  if (auto panel = addSettingPanel()) {
    // The last mode has no next one.
    if (!rules_.panelHasNextMode) {
      if (auto* next = panel->nextButton()) next->setScale(0.0f);
    }
  }

  scheduleOnce([this](float) { startingVocal(); }, "startingVocal", 0.5f);

  buildSky();
  buildBalloons();
  followStrings();
  buildStrip();

  addSuns();
  if (Contrast == 2) {
    sun_->setScale(0.0f);
    secondSun_->setScale(0.0f);
  }
  fitStripBesideSun();

  warmUp();
  watchPlayTime();
  {
    // This mode's own voices, read ahead like the shared ones.
    std::vector<std::string> sounds = {rules_.startingVocal, "A AW NOT THAT 1 .mp3",
                                       "LOOK AT THE BALLOON CAREFULLY .mp3", "THAT'S WRONG .mp3"};
    for (int j = 1; j <= rules_.symbols; ++j) {
      if (rules_.popVoice) sounds.push_back(rules_.popVoice(j));
      if (rules_.stripVoice) sounds.push_back(rules_.stripVoice(j));
    }
    engine::audio().prepareEffects(sounds);
  }
  if (Go_123_Manage) {
    ShowHint();
  } else {
    startPlaying();
  }

  settingsButton_ = engine::Sprite::create("Setting_ScreenBTN.png");
  settingsButton_->setPosition(155.0f - static_cast<float>(I5_Width), 714.0f);
  addChild(settingsButton_, 10000);
  return true;
}

void SequenceScene::buildSky() {
  addSkyPictures();
  addClouds(rules_.cloudsReturnPastInset ? 1200.0f + static_cast<float>(I5_Width) : 1100.0f);
  addSnow();
  addContrastLayer();
}

void SequenceScene::buildBalloons() {
  engine::Random& random = engine::Random::shared();
  for (int k = 1; k <= kSlots; ++k) {
    const std::size_t i = idx(k);

    const BalloonFiles files = balloonFiles(k);
    auto balloon = makeSkeleton(files.json, files.atlas, "default", "idle1");
    addChild(balloon, 50);
    balloon->setScale(Size_Ballon);
    slots_[i] = balloon;

    // Strings hang in the scene under every balloon (z 49), not inside their
    // own: a child drawn behind its balloon is still drawn over the balloons
    // before it, and a string would cross them. They follow their balloons
    // at every drawing (followStrings).
    auto string =
        makeSkeleton(withNumber("%d_1.json", k), withNumber("%d_1.atlas", k), "default", "idle1");
    addChild(string, kStringZ);
    strings_[i] = string;
    if (k % 2 == 0) {
      // Even slots sway slowly.
      balloon->setTimeScale(0.2f);
      string->setTimeScale(0.2f);
    }

    auto face = makeSkeleton("face.json", "face.atlas", "default", "idle_EB");
    face->setPosition(23.0f, 250.0f);
    balloon->addChild(face, 50);
    face->setTimeScale(0.75f + 0.25f * random.unit());
    faces_[i] = face;

    auto label = engine::LabelBitmapFont::create("", "font.fnt");
    label->setPosition(19.0f, 277.0f);
    label->setScale(0.8f, 0.9f);
    label->setVisible(false);
    balloon->addChild(label);
    labels_[i] = label;

    const std::uint32_t spread = isIphone5 ? 551 : 651;
    balloon->setPosition(100.0f + static_cast<float>(random.modulo(spread)), -600.0f);

    auto objectBalloon =
        makeSkeleton(withNumber("%d.json", k), withNumber("%d.atlas", k), "default", "idle1");
    objectBalloon->setScale(Size_Ballon);
    addChild(objectBalloon, 50);
    objectBalloons_[i] = objectBalloon;
    auto objectString =
        makeSkeleton(withNumber("%d_1.json", k), withNumber("%d_1.atlas", k), "default", "idle1");
    addChild(objectString, kStringZ);
    objectStrings_[i] = objectString;
    const float x =
        isIphone5 ? 100.0f - static_cast<float>(I5_Width) + static_cast<float>(random.modulo(401))
                  : 100.0f + static_cast<float>(random.modulo(651));
    objectBalloon->setPosition(x, kObjectRestY);
  }
}

void SequenceScene::followStrings() {
  auto follow = [](const engine::SkeletonNode& balloon, engine::SkeletonNode& string) {
    string.setVisible(balloon.isVisible());
    string.setScale(balloon.scaleX(), balloon.scaleY());
    string.setPosition(balloon.position().x + kStringAt.x * balloon.scaleX(),
                       balloon.position().y + kStringAt.y * balloon.scaleY());
  };
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (slots_[i] && strings_[i]) follow(*slots_[i], *strings_[i]);
    if (objectBalloons_[i] && objectStrings_[i]) follow(*objectBalloons_[i], *objectStrings_[i]);
  }
}

void SequenceScene::visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) {
  // After this frame's actions have moved the balloons, so a string never
  // trails its knot by a frame.
  followStrings();
  PlayScene::visit(renderer, parentWorld);
}

void SequenceScene::buildStrip() {
  for (int j = 1; j <= rules_.symbols; ++j) {
    auto label = engine::LabelBitmapFont::create(rules_.symbolText(j), "font.fnt");
    // 0.6 is the strip's resting scale; the pop, tap and count animations all return to it.
    label->setScale(0.6f);
    label->setColor(engine::colors::kWhite);
    label->setTag(j);
    label->setPosition(rules_.stripX(j), rules_.stripY);
    addChild(label, 51);
    strip_[static_cast<std::size_t>(j)] = label;
  }
}

void SequenceScene::fitStripBesideSun() {
  // Units between the last symbol's right edge and the moon's (the wider of
  // the two suns) left edge.
  constexpr float kGap = 10.0f;
  float clearOf = std::numeric_limits<float>::max();
  for (engine::SkeletonNode* s : {sun_.get(), secondSun_.get()}) {
    if (!s || s->scaleX() == 0.0f || s->scaleY() == 0.0f) continue;
    clearOf = std::min(clearOf, s->boundingBox().minX());
  }
  if (clearOf == std::numeric_limits<float>::max()) return;
  auto& lastLabel = *strip_[static_cast<std::size_t>(rules_.symbols)];
  if (lastLabel.boundingBox().maxX() <= clearOf - kGap) return;
  // Too long: the symbols keep their order and their start, and stand an
  // equal gap apart, edge to edge, so narrow "1" and wide "20" alike keep
  // their room.
  const float start = strip_[1]->boundingBox().minX();
  float widths = 0.0f;
  for (int j = 1; j <= rules_.symbols; ++j)
    widths += strip_[static_cast<std::size_t>(j)]->boundingBox().size.width;
  const float gap =
      std::max(0.0f, (clearOf - kGap - start - widths) / static_cast<float>(rules_.symbols - 1));
  float x = start;
  for (int j = 1; j <= rules_.symbols; ++j) {
    auto& label = *strip_[static_cast<std::size_t>(j)];
    const float w = label.boundingBox().size.width;
    label.setPositionX(x + w / 2.0f);
    x += w + gap;
  }
}

// ---------------------------------------------------------------- play

void SequenceScene::StartGame() {
  // The label is hidden, not removed, as countdownLabel_ goes on owning it.
  if (countdownLabel_) countdownLabel_->setScale(0.0f);
  startPlaying();
}

void SequenceScene::startPlaying() {
  // Opens the touch handler to the sun, the balloons and the strip, which ignore taps until now.
  balloonsActive_ = true;
  scheduleOnce([this](float) { sunIdealEB(); }, "sunIdealEB", 0.2f);
  schedule([this](float) { BackgroundEffect(); }, "BackgroundEffect", 10.0f);
  Join_Ballon_RunAction();
  Items_Ballon_RunAction();
  scheduleUpdate();
}

void SequenceScene::startingVocal() {
  engine::audio().playEffect(rules_.startingVocal);
}

void SequenceScene::wrongVocal() {
  static constexpr const char* kCorrections[3] = {
      "A AW NOT THAT 1 .mp3", "LOOK AT THE BALLOON CAREFULLY .mp3", "THAT'S WRONG .mp3"};
  // Cuts the previous correction first, so two quick mistakes do not talk over each other.
  engine::audio().stopEffect(correctionVoice_);
  const std::uint32_t k = engine::Random::shared().modulo(3);
  correctionVoice_ = engine::audio().playEffect(kCorrections[k]);
}

int SequenceScene::generateAlphabet() {
  bool anyLeft = false;
  for (int j = 1; j <= rules_.symbols; ++j)
    anyLeft = anyLeft || !excluded_[static_cast<std::size_t>(j)];
  // Exclusions only follow pops, and the game is over once everything is
  // popped; should that ever not hold, the draw keeps its last symbol
  // rather than spin for ever.
  if (!anyLeft) return lastDrawn_;
  // Draws again until it meets a symbol that is not excluded, which the check above guarantees to
  // exist. With 26 symbols the remainder is 0 to 25, hence the + 1. lastDrawn_ matters beyond this
  // method: popSlot excludes a symbol only if it was the latest drawn.
  engine::Random& random = engine::Random::shared();
  int n = 0;
  do {
    n = static_cast<int>(random.modulo(static_cast<std::uint32_t>(rules_.symbols))) + 1;
  } while (excluded_[static_cast<std::size_t>(n)]);
  lastDrawn_ = n;
  return n;
}

void SequenceScene::showLabels() {
  batch_.fill(false);
  for (int k = 1; k <= kSymbolSlots; ++k) {
    int n = 0;
    // batch_ keeps the opening symbols different from one another. The loop can end only while at
    // least kSymbolSlots symbols are not excluded, which holds at the start of a game.
    do {
      n = generateAlphabet();
    } while (batch_[static_cast<std::size_t>(n)]);
    auto& label = labels_[idx(k)];
    label->setString(rules_.symbolText(n));
    label->setVisible(true);
    slots_[idx(k)]->setTag(n);
    faces_[idx(k)]->setVisible(false);
    batch_[static_cast<std::size_t>(n)] = true;
  }
  // These tags are set once here; handOutRunning changes the tags of the symbol slots only.
  for (int k = kSymbolSlots + 1; k <= kSlots; ++k) slots_[idx(k)]->setTag(rules_.plainTag);
}

void SequenceScene::Join_Ballon_RunAction() {
  for (int k = 1; k <= kSlots; ++k) {
    auto& balloon = slots_[idx(k)];
    // Wait, flight time, column and scale are fixed here once per slot, and the endless loop
    // repeats them. Slots differ from each other, but one slot's flights are all alike.
    const float wait = slotWait(k);
    const float seconds = flightTime();
    const float x = balloon->position().x;
    const float scale = Size_Ballon;
    balloon->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(wait),
        engine::MoveTo::create(seconds, {x, kTopY}),
        engine::Place::create({x, rules_.restY}),
        // A balloon popped on the way is whole again at the bottom.
        engine::CallFunc::createWithNode([scale](engine::Node* node) { node->setScale(scale); }),
    })));
  }
}

void SequenceScene::Items_Ballon_RunAction() {
  // The balloon flies in its own bright colour, never the picture's.
  engine::SkeletonNode* balloon = &chooseObjectBalloon(&objectBalloonFor);
  balloon->setColor(engine::colors::kWhite);
  engine::Random& random = engine::Random::shared();

  const float x = balloon->position().x;
  const float top = kTopY + 150.0f * random.unit();
  const float seconds = flightTime();
  const float scale = Size_Ballon;
  balloon->runAction(engine::Sequence::create({
      engine::DelayTime::create(1.0f),
      engine::MoveTo::create(seconds, {x, top}),
      engine::Place::create({x, kObjectRestY}),
      engine::CallFunc::createWithNode([scale](engine::Node* node) { node->setScale(scale); }),
      engine::CallFunc::create([this] { Ballon_Object_Remove(); }),
      engine::CallFunc::create([this] { Items_Ballon_RunAction(); }),
  }));
}

// ---------------------------------------------------------------- every frame

void SequenceScene::update(float dt) {
  (void)dt;
  followBones();
  followStrings();
  if (phase_ == 1) {
    handOutOpeningBatch();
  } else {
    handOutRunning();
  }
}

void SequenceScene::followBones() {
  for (int k = 1; k <= kSlots; ++k) {
    engine::SkeletonNode& balloon = *slots_[idx(k)];
    engine::LabelBitmapFont& label = *labels_[idx(k)];
    if (k < kSlots) {
      followBone(balloon, *faces_[idx(k)], "Balloon_1");
      // If the bone is missing, the label simply keeps its last place and size. Bone positions are
      // in the balloon's own space, which suits the label as the balloon's child.
      if (const engine::Bone* b = balloon.findBone("Balloon_1")) {
        label.setScale(1.5f * b->worldScaleX(), 1.5f * b->worldScaleY());
        // A bone pointing straight up, at 90 degrees, leaves the label upright; one at 80 degrees
        // turns it by 10.
        label.setRotation(90.0f - b->rotation);
        label.setPosition(b->worldX + rules_.labelOffsetX, b->worldY + 180.0f);
      }
    } else {
      // The heart balloon: its face sits lower and smaller; it never shows a
      // symbol.
      followBone(balloon, *faces_[idx(k)], "Layer 0", 0.8f, 40.0f);
      if (const engine::Bone* b = balloon.findBone("Layer 0")) {
        label.setRotation(90.0f - b->rotation);
        label.setPosition(b->worldX + 5.0f, b->worldY + 120.0f);
      }
      label.setVisible(false);
    }
  }
}

void SequenceScene::handOutOpeningBatch() {
  if (!assigned_) {
    for (int k = 1; k < kSlots; ++k) {
      // The first waiting balloon found triggers the whole batch, and the break keeps it to one.
      // assigned_ then makes later frames skip to the check for the end of the phase.
      if (!waiting(k)) continue;
      generateAlphabet();
      openingFaceSlot_ = static_cast<int>(engine::Random::shared().modulo(7)) + 1;
      faces_[idx(openingFaceSlot_)]->setVisible(false);
      showLabels();
      labels_[idx(openingFaceSlot_)]->setVisible(true);
      assigned_ = true;
      balloon1Rose_ = false;
      break;
    }
    return;
  }
  // The opening batch flies until balloon 1 reaches the top. A fast flight
  // can cross the last units between two frames and be back below before a
  // frame sees it up there, so balloon 1 waiting again after it rose ends
  // the opening too: otherwise only five symbols would ever be handed out.
  const float y = slots_[0]->position().y;
  if (y > kLaunchLine) balloon1Rose_ = true;
  // Say balloon 1 is seen at 780 in one frame and back at its resting height in the next: it never
  // reads 790, but balloon1Rose_ is set and the second test ends the phase.
  if (y >= 790.0f || (balloon1Rose_ && y <= kLaunchLine)) {
    phase_ = 2;
    assigned_ = false;
  }
}

void SequenceScene::handOutRunning() {
  for (int k = 1; k <= kSymbolSlots; ++k) {
    if (!waiting(k)) continue;
    // Runs again on each frame that finds the balloon waiting, so the symbol it carries up is the
    // last one drawn before launch. Unlike the opening batch, nothing here stops two balloons from
    // carrying the same symbol.
    const int n = generateAlphabet();
    auto& label = labels_[idx(k)];
    label->setString(rules_.symbolText(n));
    label->setVisible(true);
    slots_[idx(k)]->setTag(n);
    faces_[idx(k)]->setVisible(false);
  }
  for (int k = kSymbolSlots + 1; k < kSlots; ++k) {
    // Brings back a face that the opening batch may have hidden on a plain balloon.
    if (waiting(k)) faces_[idx(k)]->setVisible(true);
  }
}

// ---------------------------------------------------------------- touches

void SequenceScene::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  rememberTouch(touches);
  if (isSettingScreenOpen || touchTakenByPanel(touches)) return;
  const engine::Vec2 p = touchPoint_;

  // A scene rebuilt after its countdown has no hint balloon.
  if (Go_123_Manage && hintBalloon_ && hintBalloon_->boundingBox().containsPoint(p)) hintTapped();

  if (settingsButton_ && onDisc(*settingsButton_, p)) {
    settingsTapped();
    return;
  }

  if (completionShown_) {
    completionButtons(p);
    if (leaving_) return;
  }

  if (!balloonsActive_) return;

  if (sun_->boundingBox().containsPoint(p) &&
      (!style_.sunTapNeedsOpaqueSun || sun_->opacity() == 255)) {
    // Every tap on the sun shows at once; its voice and look keep their pace.
    sunSquash();
    if (!sunTapLock_) {
      sunTapLock_ = true;
      sunTapAnimations();
      scheduleOnce([this](float) { SunTouchOn(); }, "SunTouchOn", 3.0f);
    }
  }

  // A touch that pops a balloon ends there: the strip under it does not
  // speak over the balloon's voice.
  if (popAt(p)) return;
  if (!completionShown_) tapStrip(p);
}

void SequenceScene::settingsTapped() {
  openSettingScreen();
  settingsButton_->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)}));
}

// Takes the first hit and stops, so one touch pops at most one balloon even where several overlap.
// The object balloon is tested inside the loop, which ranks it behind slot 1; the later rounds
// repeat that test with the same result.
bool SequenceScene::popAt(engine::Vec2 p) {
  auto slotHit = [&](int k) {
    engine::SkeletonNode& b = *slots_[idx(k)];
    return b.isVisible() && b.scaleX() >= 0.0f && b.boundingBox().containsPoint(p);
  };
  auto objectHit = [&] {
    if (objectBalloonNumber_ < 1) return false;
    engine::SkeletonNode& b = *objectBalloons_[idx(objectBalloonNumber_)];
    return b.opacity() > 200 && b.boundingBox().containsPoint(p);
  };
  // Slot 1 first, then the object balloon, then slots 2-8.
  for (int k = 1; k <= kSlots; ++k) {
    if (slotHit(k)) {
      popSlot(k);
      return true;
    }
    if (objectHit()) {
      popObjectBalloon();
      return true;
    }
  }
  return false;
}

void SequenceScene::popSlot(int k) {
  auto& balloon = slots_[idx(k)];
  balloon->setScale(0.0f);  // its flight goes on unseen and brings it back
  ++popCount_;
  engine::audio().playEffect("balloon tap.mp3");
  const bool fifth = popCount_ % 5 == 0;
  const int n = balloon->tag();

  if (!isSymbol(n)) {
    if (fifth) {
      releaseBirdFrom(k, false);
      scheduleOnce([this](float) { wrongVocal(); }, "wrongVocal", 0.1f);
    } else {
      auto particles = Ballon_Particle_Show();
      balloonTexture_ = engine::TextureCache::shared().addImage(balloonFiles(k).popPicture);
      particles->setTexture(balloonTexture_);
      particles->setPosition(touchPoint_);
    }
    return;
  }

  engine::audio().stopEffect(numberVoice_);
  numberVoice_ = engine::audio().playEffect(rules_.popVoice(n));

  engine::Random& random = engine::Random::shared();
  auto& label = strip_[static_cast<std::size_t>(n)];
  label->setScale(1.3f);
  label->runAction(engine::ScaleTo::create(0.2f, 0.6f));
  // Three draws, as ever, so everything drawn after a pop stays as it was;
  // they pick a colour of the palette that shows on every sky.
  const std::uint32_t a = random.next() & 0xFFu;
  const std::uint32_t b = random.next() & 0xFFu;
  const std::uint32_t c = random.next() & 0xFFu;
  const auto colours = foundSymbolColours();
  label->setColor(colours[(a + b + c) % colours.size()]);

  popped_[static_cast<std::size_t>(n)] = true;
  if (n == lastDrawn_) excluded_[static_cast<std::size_t>(n)] = true;

  if (fifth) {
    releaseBirdFrom(k, true);
    scheduleOnce([this](float) { randomAppretiation(); }, "randomAppretiation", 0.1f);
  } else {
    auto particles = Ballon_Particle_Show();
    balloonTexture_ = engine::TextureCache::shared().addImage(balloonFiles(k).popPicture);
    particles->setTexture(balloonTexture_);
    particles->setPosition(touchPoint_);
  }
  ViewComplete();
}

void SequenceScene::releaseBirdFrom(int k, bool carriedSymbol) {
  const int kind = static_cast<int>(engine::Random::shared().modulo(3)) + 1;
  auto bird = kind == 1 ? Ballon_Bird1() : kind == 2 ? Ballon_Bird2() : Ballon_Bird3();
  float seconds = kind == 2 ? 2.0f : 1.5f;
  // A letter's bird takes 2.5 s whatever its kind. In the number game the rule is 0, so kind 2
  // takes 2 s and the others 1.5 s.
  if (carriedSymbol && rules_.symbolBirdSeconds > 0.0f) seconds = rules_.symbolBirdSeconds;
  flyBirdAway(bird, {slots_[idx(k)]->position().x, -700.0f}, seconds);
}

void SequenceScene::popObjectBalloon() {
  engine::audio().playEffect("balloon tap.mp3");
  engine::audio().playEffect(withNumber("objSnd%d.mp3", objectBalloonNumber_));
  // The flight sequence goes on while the balloon is shrunk, and its later steps restore the
  // scale, take off the picture and start the next object balloon. These pops touch neither
  // popCount_ nor popped_, so they bring no bird and no progress.
  objectBalloons_[idx(objectBalloonNumber_)]->runAction(
      engine::Spawn::create({engine::ScaleTo::create(0.0f, 0.0f),
                             engine::CallFunc::create([this] { Object_Particle_Show(); })}));
}

void SequenceScene::tapStrip(engine::Vec2 p) {
  for (int j = 1; j <= rules_.symbols; ++j) {
    auto& label = strip_[static_cast<std::size_t>(j)];
    // The lowest-numbered label under the finger wins, and the return below keeps it to one voice.
    // A tap here does not count as a pop.
    if (!label->boundingBox().containsPoint(p)) continue;
    engine::audio().stopEffect(numberVoice_);
    numberVoice_ = engine::audio().playEffect(rules_.stripVoice(j));
    label->setScale(1.0f);
    label->runAction(engine::ScaleTo::create(0.2f, 0.6f));
    return;
  }
}

void SequenceScene::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  rememberTouch(touches);
}

void SequenceScene::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  rememberTouch(touches);
}

void SequenceScene::onBackKey() {
  // The count's voices run on the first sky picture.
  backgrounds_[0]->stopAllActions();
  // Set before the fade starts, so that replay and home ignore taps while the scene is on its way
  // out.
  leaving_ = true;
  leaveToLevelScreen();
}

}  // namespace zeffolo
