/*
 * Shows one picture for a fixed time while the next screens' pictures load, then replaces itself;
 * init() sets all of this up and its one-shot timer ends in RunMyScene().
 */
#include "game/app/splash_screen.h"

#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/core/design_factors.h"
#include "game/core/navigation.h"
#include "game/core/screen_pictures.h"
#include "game/platform/demo_class.h"

namespace zeffolo {

engine::ScenePtr SplashScreen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<SplashScreen> SplashScreen::create() {
  return engine::makeNode<SplashScreen>();
}

bool SplashScreen::init() {
  if (!engine::Layer::init()) return false;
  demoClass::QELPromotion_HideMoreButton();
  // Touches are on so the layer swallows nothing and handles nothing.
  setTouchEnabled(true);

  const DesignFactors f = designFactors();
  auto picture = engine::Sprite::create(kPicture);
  // Without a picture the splash stays blank, but the timer below still moves the launch on.
  if (picture) {
    picture->setPosition(512.0f, 384.0f);
    picture->setScale(f.fx, f.fy);
    addChild(picture);
    splash_ = picture;
  }
  // The main screen's pictures decode while the splash shows.
  preloadPicturesOf(screensAfter(Screen::Splash));
  scheduleOnce([this](float) { RunMyScene(); }, "RunMyScene", kShowSeconds);
  return true;
}

void SplashScreen::RunMyScene() {
  // When no main screen can be built the splash stays up, because the timer fires once and nothing
  // here tries again.
  if (auto next = makeScreen(Screen::Main)) engine::Director::shared().replaceScene(next);
}

}  // namespace zeffolo
