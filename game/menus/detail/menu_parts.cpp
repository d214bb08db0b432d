/*
 * Supplies the background, music, clouds and button motions that the menus have in common. The
 * `add` functions create sprites and hang them on the caller's layer, which then owns them, while
 * the action helpers only describe or start motion on a node. Positions assume a design area of
 * 1024 by 768, with its centre at (512, 384). The globals for wide phones and the music switch are
 * read at the time of each call.
 */
#include "game/menus/detail/menu_parts.h"

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/scene/sprite.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/overlays/calm_mode.h"

namespace zeffolo::detail {
namespace {

// Both ends lie outside the 1024 units of the design width. The speed follows from distance and
// time: the first cloud covers 2000 units in 25 s, 80 a second.
struct CloudPath {
  const char* picture;
  engine::Vec2 start;
  engine::Vec2 end;
  float seconds;      // one crossing
  float pauseBefore;  // seconds of rest before every crossing
};

const CloudPath kClouds[] = {
    {"cloud1.png", {1500, 748}, {-500, 748}, 25.0f, 0.0f},
    {"cloud2.png", {1500, 514}, {-700, 514}, 15.0f, 0.0f},
    {"cloud1.png", {1500, 91}, {-300, 91}, 40.0f, 0.0f},
    {"cloud1.png", {1500, 82}, {-500, 82}, 30.0f, 2.0f},
};

}  // namespace

std::shared_ptr<engine::Sprite> addMenuBackground(engine::Node& layer, const char* picture,
                                                  const char* widePhonePicture) {
  std::shared_ptr<engine::Sprite> background;
  if (isIphone5) {
    layer.setPosition(static_cast<float>(I5_Width), 0.0f);
    background = engine::Sprite::create(widePhonePicture);
    background->setPosition(512.0f, 384.0f);
  } else {
    const DesignFactors f = designFactors();
    background = engine::Sprite::create(picture);
    background->setPosition(512.0f, 384.0f);
    background->setScale(f.fx, f.fy);
  }
  layer.addChild(background);
  return background;
}

void startMenuMusic(const char* music) {
  auto& audio = engine::audio();
  audio.stopBackgroundMusic();
  audio.playBackgroundMusic(music, true);
  // With the switch off the music still runs, at volume 0, so raising the volume is enough to hear
  // it.
  audio.setBackgroundMusicVolume(isBackground_SoundOn ? musicOnVolume() : 0.0f);
}

void addMenuClouds(engine::Node& layer) {
  const DesignFactors f = designFactors();
  for (const CloudPath& c : kClouds) {
    auto cloud = engine::Sprite::create(c.picture);
    cloud->setPosition(c.start);
    cloud->setScale(f.fx, f.fy);
    layer.addChild(cloud);
    std::vector<engine::ActionPtr> pass;
    if (c.pauseBefore > 0.0f) pass.push_back(engine::DelayTime::create(c.pauseBefore));
    pass.push_back(engine::MoveTo::create(c.seconds, c.end));
    // Hidden during the jump back to the start, or the cloud would flash across the sky from left
    // to right. The pause is part of the repeated pass, so the last cloud's round takes 2 + 30 +
    // 0.01 s.
    pass.push_back(engine::Hide::create());
    pass.push_back(engine::MoveTo::create(0.01f, c.start));
    pass.push_back(engine::Show::create());
    cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(std::move(pass))));
  }
}

// The scales are absolute, not factors of the node's present scale, so `endScale` is what the
// button is left with after 0.5 s.
std::shared_ptr<engine::FiniteTimeAction> pressBounce(float endScale) {
  return engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, 1.1f, 1.0f), engine::ScaleTo::create(0.1f, 1.0f, 1.1f),
       engine::ScaleTo::create(0.1f, 1.1f, 1.0f), engine::ScaleTo::create(0.1f, 1.0f, 1.1f),
       engine::ScaleTo::create(0.1f, endScale)});
}

void runForeverAfter(engine::Node& node, float delay, engine::ActionPtr forever) {
  // An endless action would never let a sequence finish, so the sequence ends with a call that
  // starts it as an action of its own.
  node.runAction(
      engine::Sequence::create({engine::DelayTime::create(delay),
                                engine::CallFunc::createWithNode([forever](engine::Node* target) {
                                  target->runAction(forever);
                                })}));
}

void AddedMoveBy::start(engine::Node* target) {
  engine::IntervalAction::start(target);
  // A repeated action starts again from t = 0; with the old value kept, its first step would be
  // about -1 and throw the node back.
  applied_ = 0.0;
}

void AddedMoveBy::update(double t) {
  if (!target_) return;
  // With a delta of (10, -10), updates at t = 0.25 and t = 1 add (2.5, -2.5) and (7.5, -7.5), the
  // whole delta. An easing that overshoots gives a negative step on its way back, which still sums
  // up right.
  const float step = static_cast<float>(t - applied_);
  applied_ = t;
  target_->setPosition(target_->position() + delta_ * step);
}

}  // namespace zeffolo::detail
