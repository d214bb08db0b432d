/*
 * Hands the host its application object and, separately, gets the splash picture decoding early.
 */
#include "game/app/create_application.h"

#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/app/game_application.h"
#include "game/app/splash_screen.h"

namespace zeffolo {

std::unique_ptr<engine::Application> createApplication() {
  return std::make_unique<GameApplication>();
}

void prepareLaunch() {
  // Tasks handed over by the cache go through the director's queue instead of running inside this
  // callback.
  engine::TextureCache::shared().preload({SplashScreen::kPicture}, [](std::function<void()> task) {
    engine::Director::shared().post(std::move(task));
  });
}

}  // namespace zeffolo
