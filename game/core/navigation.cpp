#include "game/core/navigation.h"

#include <array>
#include <cstddef>

#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/core/round_fade_transition.h"
#include "game/core/screen_pictures.h"

namespace zeffolo {
namespace {

constexpr std::size_t kScreens = static_cast<std::size_t>(Screen::Settings) + 1;

// Filled in once at launch on the main thread and read there.
std::array<ScreenFactory, kScreens>& factories() {
  static std::array<ScreenFactory, kScreens> table;
  return table;
}

}  // namespace

void registerScreen(Screen screen, ScreenFactory factory) {
  factories().at(static_cast<std::size_t>(screen)) = std::move(factory);
}

std::shared_ptr<engine::Scene> makeScreen(Screen screen) {
  const ScreenFactory& factory = factories().at(static_cast<std::size_t>(screen));
  if (!factory) return nullptr;
  // What the worker has not decoded by now is read on a few threads while
  // the screen is built, rather than one after another as the build asks.
  auto& pictures = engine::TextureCache::shared();
  pictures.addImages(picturesOf(screen));
  auto scene = factory();
  pictures.finishImages();
  // The next screens' pictures decode while this one fades in and plays;
  // this screen's own are named too, so that those it shows only later (a
  // burst's, an object's picture) are kept for it rather than swept.
  if (scene) {
    std::vector<Screen> wanted{screen};
    for (Screen next : screensAfter(screen)) wanted.push_back(next);
    preloadPicturesOf(wanted);
  }
  return scene;
}

bool goTo(Screen screen, float fadeSeconds) {
  auto scene = makeScreen(screen);
  if (!scene) return false;
  auto& director = engine::Director::shared();
  if (auto fade = RoundFadeTransition::create(fadeSeconds, scene)) {
    director.replaceScene(fade);
  } else {
    director.replaceScene(scene);
  }
  return true;
}

std::shared_ptr<engine::Scene> makePlayModeScreen(int mode) {
  switch (mode) {
    case 1:
      return makeScreen(Screen::FreePlay);
    case 2:
      return makeScreen(Screen::Numbers);
    case 3:
      return makeScreen(Screen::Alphabet);
    default:
      return nullptr;
  }
}

}  // namespace zeffolo
