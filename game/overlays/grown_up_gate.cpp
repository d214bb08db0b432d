#include "game/overlays/grown_up_gate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/storage/settings_store.h"
#include "game/core/settings.h"

namespace zeffolo {
namespace {

using engine::Vec2;

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr const char* kName = "GrownUpGate";
constexpr float kRingRadius = 120.0f;
constexpr const char* kTitle = "For grown-ups: hold the button for 3 seconds";
constexpr const char* kHoldLonger = "Keep holding until the ring is full";
// Tags of the press and the shake, so a new one replaces the old.
constexpr int kPressTag = 7501;
constexpr int kShakeTag = 7502;
// The fixed frame clock adds 1/60 s a frame in floats; 180 of them must
// make three seconds.
constexpr float kClockSlack = 1e-4f;
// The middle of the 1024 by 768 shade; ring, button and labels are all placed from it.
const Vec2 kCentre(512.0f, 384.0f);

// Kept outside the class so the key's state does not depend on a gate existing.
bool gKeyHeld = false;

std::shared_ptr<engine::Sprite> solid(int w, int h, engine::Color4B colour, const char* name) {
  return engine::Sprite::createWithTexture(engine::Texture::solid(w, h, colour, name));
}

// Walks the tree depth first and goes through nodes that are not layers too, since a layer may sit
// beneath them. The skipped node's whole subtree is left out, so the gate never pauses itself.
void collectLayers(const engine::NodePtr& node, const engine::Node* skip,
                   std::vector<std::shared_ptr<engine::Node>>& out) {
  if (node.get() == skip) return;
  if (dynamic_cast<engine::Layer*>(node.get()) != nullptr) out.push_back(node);
  for (const auto& child : node->children()) collectLayers(child, skip, out);
}

}  // namespace

// A stored choice always wins. Without one, the gate is on exactly when there is no Java VM.
bool GrownUpGate::isOn() {
  auto& store = engine::SettingsStore::shared();
  if (store.hasKey(keys::GrownUpGate.name)) return settings::read(keys::GrownUpGate);
  return !engine::JniHelper::hasJavaVM();
}

bool GrownUpGate::guardsSettings() {
  return isOn() && settings::read(keys::GrownUpGateOnSettings);
}

void GrownUpGate::setKeyHeld(bool down) {
  gKeyHeld = down;
}
bool GrownUpGate::keyHeld() {
  return gKeyHeld;
}

// Searches only the scene's direct children, which is where guard() puts the gate.
std::shared_ptr<GrownUpGate> GrownUpGate::current() {
  engine::Scene* scene = engine::Director::shared().runningScene();
  if (scene == nullptr) return nullptr;
  for (const auto& child : scene->children()) {
    if (auto gate = std::dynamic_pointer_cast<GrownUpGate>(child)) return gate;
  }
  return nullptr;
}

bool GrownUpGate::guard(std::function<void()> action) {
  if (!isOn()) {
    if (action) action();
    return true;
  }
  return require(std::move(action));
}

bool GrownUpGate::require(std::function<void()> action) {
  // Not over a scene change: the gate would pause the screen coming in and
  // leave with the one going out.
  auto& director = engine::Director::shared();
  engine::Scene* scene = director.runningScene();
  if (scene == nullptr || director.isInTransition() || director.isSceneSwitchPending() || current())
    return false;
  auto gate = engine::makeNode<GrownUpGate>();
  if (!gate) return false;
  gate->setAction(std::move(action));
  scene->addChild(gate, kZOrder);
  gate->holdOthers();
  engine::log("Grown-up gate: shown");
  return false;
}

bool GrownUpGate::init() {
  if (!engine::Layer::init()) return false;
  setName(kName);

  auto shade = solid(1024, 768, {0, 0, 0, 170}, "gate_shade");
  shade->setPosition(kCentre);
  addChild(shade);

  if (auto track = engine::Sprite::create("gate_ring.png")) {
    track->setPosition(kCentre);
    addChild(track, 1);
  }
  for (int i = 0; i < kRingBeads; ++i) {
    // Clockwise from the top, as a clock's hand fills it.
    const float angle = 2.0f * 3.14159265f * (static_cast<float>(i) + 0.5f) / kRingBeads;
    auto bead = engine::Sprite::create("gate_bead.png");
    bead->setPosition(kCentre.x + kRingRadius * std::sin(angle),
                      kCentre.y + kRingRadius * std::cos(angle));
    addChild(bead, 1);
    beads_[static_cast<std::size_t>(i)] = bead;
  }
  glow_ = engine::Sprite::create("gate_glow.png");
  glow_->setPosition(kCentre);
  glow_->setOpacity(0);
  addChild(glow_, 1);
  button_ = engine::Sprite::create("gate_hold.png");
  button_->setPosition(kCentre);
  addChild(button_, 2);
  if (auto hold = engine::Label::create("Hold", kFont, 40.0f)) {
    const engine::Size size = button_->contentSize();
    hold->setPosition(size.width / 2.0f, size.height / 2.0f);
    button_->addChild(hold, 1);
  }
  title_ = engine::Label::create(kTitle, kFont, 30.0f);
  if (title_) {
    title_->setPosition(kCentre.x, kCentre.y + kRingRadius + 80.0f);
    addChild(title_, 3);
  }
  showRing();

  setMultiTouchEnabled(false);
  setTouchEnabled(true);
  setBackKeyEnabled(true);
  scheduleUpdate();
  return true;
}

void GrownUpGate::onExit() {
  // However the gate goes (its scene replaced under it too), the game it
  // held wakes again.
  releaseOthers();
  engine::Layer::onExit();
}

void GrownUpGate::holdOthers() {
  engine::Scene* scene = engine::Director::shared().runningScene();
  if (scene == nullptr) return;
  std::vector<std::shared_ptr<engine::Node>> layers;
  for (const auto& child : scene->children()) collectLayers(child, this, layers);
  for (auto& layer : layers) {
    // Layers someone else paused are not recorded, so releaseOthers() does not wake them by
    // mistake.
    if (layer->isPaused()) continue;
    layer->pause();
    paused_.push_back(layer);
  }
}

// May run twice, from pass() or close() and again from onExit(); the cleared list makes the second
// call do nothing. Layers destroyed meanwhile fail the lock and are skipped.
void GrownUpGate::releaseOthers() {
  for (auto& weak : paused_) {
    if (auto layer = weak.lock()) layer->resume();
  }
  paused_.clear();
}

// A dot lights once its whole share of the hold is complete: with 12 dots, say, half the progress
// lights six.
int GrownUpGate::litDots() const {
  const float p = progress();
  int lit = 0;
  for (int i = 0; i < kRingDots; ++i) {
    if (p + kClockSlack >= static_cast<float>(i + 1) / kRingDots) ++lit;
  }
  return lit;
}

int GrownUpGate::litBeads() const {
  const float p = progress();
  return std::clamp(static_cast<int>(std::floor((p + kClockSlack) * kRingBeads)), 0, kRingBeads);
}

void GrownUpGate::showRing() {
  const int lit = litBeads();
  for (int i = 0; i < kRingBeads; ++i) beads_[static_cast<std::size_t>(i)]->setVisible(i < lit);
  if (isHolding() != shownPressed_) showPressed(isHolding());
}

void GrownUpGate::showPressed(bool down) {
  shownPressed_ = down;
  button_->stopActionByTag(kPressTag);
  std::shared_ptr<engine::Action> press;
  if (down) {
    // Sinks at once, then breathes a little while held.
    button_->setScale(0.9f);
    glow_->setOpacity(255);
    if (title_) {
      title_->setString(kTitle);
      title_->setColor({255, 255, 255});
    }
    press = engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 0.94f), engine::ScaleTo::create(0.5f, 0.9f)}));
  } else {
    glow_->setOpacity(0);
    press = engine::ScaleTo::create(0.12f, 1.0f);
  }
  press->setTag(kPressTag);
  button_->runAction(press);
}

void GrownUpGate::showTooShort() {
  if (title_) {
    title_->setString(kHoldLonger);
    title_->setColor({255, 210, 60});
    title_->stopAllActions();
    title_->setScale(1.12f);
    title_->runAction(engine::ScaleTo::create(0.2f, 1.0f));
  }
  button_->stopActionByTag(kShakeTag);
  button_->setRotation(0.0f);
  auto shake = engine::Sequence::create(
      {engine::RotateTo::create(0.06f, -9.0f), engine::RotateTo::create(0.08f, 9.0f),
       engine::RotateTo::create(0.08f, -6.0f), engine::RotateTo::create(0.06f, 0.0f)});
  shake->setTag(kShakeTag);
  button_->runAction(shake);
}

void GrownUpGate::update(float dt) {
  if (done_) return;
  if (fingerDown_) fingerSeconds_ += dt;
  if (isHolding()) {
    idle_ = 0.0f;
    held_ += dt;
    if (held_ + kClockSlack >= kHoldSeconds) {
      // Pinned to the full time so that the ring is drawn complete before pass() takes the gate
      // away.
      held_ = kHoldSeconds;
      showRing();
      pass();
      return;
    }
  } else {
    // A single frame without holding empties the ring, so short presses never add up. That is also
    // when the idle time grows that closes a forgotten gate.
    held_ = 0.0f;
    idle_ += dt;
    if (idle_ >= kIdleCloseSeconds) {
      close();
      return;
    }
  }
  showRing();
}

bool GrownUpGate::onButton(Vec2 worldPoint, float slop) {
  const engine::Rect box = button_->boundingBox();
  const Vec2 p = convertToNodeSpace(worldPoint);
  const float dx = p.x - box.midX(), dy = p.y - box.midY();
  const float radius = 0.5f * std::min(box.size.width, box.size.height) + slop;
  return dx * dx + dy * dy <= radius * radius;
}

void GrownUpGate::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (done_ || touches.empty()) return;
  // A tap beside the button is a child wanting the game back.
  if (!onButton(touches.front().location)) {
    close();
    return;
  }
  fingerDown_ = true;
  fingerStill_ = true;
  fingerStart_ = touches.front().location;
  fingerSeconds_ = 0.0f;
}

void GrownUpGate::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (done_ || !fingerDown_ || !fingerStill_ || touches.empty()) return;
  const Vec2 at = touches.front().location;
  const Vec2 moved = at - fingerStart_;
  const bool still = moved.x * moved.x + moved.y * moved.y <= kStillSlop * kStillSlop;
  if (still && onButton(at, kRimSlop)) return;
  // A slide, on or off the button, is not a hold: the ring empties at once
  // and stays empty while this finger is down, even if it comes back.
  fingerStill_ = false;
  held_ = 0.0f;
  showRing();
}

void GrownUpGate::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  (void)touches;
  if (!fingerDown_) return;
  fingerDown_ = false;
  fingerStill_ = false;
  // A lift before the ring is full empties it, and says who can open it.
  if (!done_) {
    held_ = 0.0f;
    showRing();
    showTooShort();
    engine::audio().stopAllEffects();
    engine::audio().playEffect(kAskVoice);
  }
}

void GrownUpGate::onTouchesCancelled(const std::vector<engine::Touch>& touches) {
  (void)touches;
  fingerDown_ = false;
  fingerStill_ = false;
  held_ = 0.0f;
}

void GrownUpGate::onBackKey() {
  // Shift + Back on the desktop holds the ring; a plain Back leaves the gate.
  if (keyHeld()) return;
  close();
}

void GrownUpGate::close() {
  if (done_) return;
  done_ = true;
  engine::log("Grown-up gate: closed");
  // The game behind wakes a frame later: the Back press or tap that closed
  // the gate is still being handed out, and must not reach it too.
  setVisible(false);
  setTouchEnabled(false);
  setBackKeyEnabled(false);
  scheduleOnce(
      [this](float) {
        // removeFromParent() may drop the last owner, so this reference keeps the gate alive until
        // the callback ends.
        auto self = shared_from_this();
        releaseOthers();
        removeFromParent();
      },
      "closeGate", 0.0f);
}

// The order matters: the action moves to a local because the gate may die on removal, and the game
// wakes before the action runs. With the gate already off the scene, the action may call guard()
// again without current() finding this one.
void GrownUpGate::pass() {
  if (done_) return;
  done_ = true;
  auto self = shared_from_this();
  auto action = std::move(action_);
  releaseOthers();
  engine::log("Grown-up gate: opened");
  removeFromParent();
  if (action) action();
}

}  // namespace zeffolo
