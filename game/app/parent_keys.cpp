/*
 * Turns two desktop keys into parent actions, each passed through the grown-up gate before it
 * changes anything. The language key first looks for a usable title screen among the running
 * scene's direct children.
 */
#include "game/app/parent_keys.h"

#include <memory>

#include "engine/scene/director.h"
#include "game/core/voice_pack.h"
#include "game/menus/main_screen.h"
#include "game/overlays/grown_up_gate.h"
#include "game/overlays/notice.h"

namespace zeffolo {

namespace {

std::shared_ptr<Main_Screen> runningMainScreen() {
  auto& director = engine::Director::shared();
  engine::Scene* scene = director.runningScene();
  // During a scene change the layer found could be on its way out, so it counts as no main screen.
  if (scene == nullptr || director.isInTransition() || director.isSceneSwitchPending())
    return nullptr;
  for (const auto& child : scene->children()) {
    if (auto main = std::dynamic_pointer_cast<Main_Screen>(child)) return main;
  }
  return nullptr;
}

}  // namespace

bool openLanguagePopupOnMainScreen() {
  auto main = runningMainScreen();
  return main && main->openLanguagePopup();
}

bool pressLanguageKey() {
  // The gate only where the key would do something: L on free play must
  // not put up a gate that opens nothing.
  auto main = runningMainScreen();
  if (!main || !main->canOpenLanguagePopup() || GrownUpGate::current()) return false;
  if (!GrownUpGate::isOn()) return main->openLanguagePopup();
  // The callback looks the screen up again instead of capturing main: the gate may be held much
  // later, when another scene could be running.
  GrownUpGate::guard([] { openLanguagePopupOnMainScreen(); });
  return false;
}

void pressVoicesKey() {
  GrownUpGate::guard([] {
    const bool own = toggleVoiceLanguage();
    Notice::show(own ? "Voices: the game's language" : "Voices: English",
                 "numbers and letters (V switches)");
  });
}

bool toggleVoiceLanguage() {
  const bool own = !voicesInOwnLanguage();
  setVoicesInOwnLanguage(own);
  return own;
}

}  // namespace zeffolo
