/*
 * Supplies the rule set that turns the shared sequence game into its 26-letter form, and the scene
 * that runs on it. The rules are built once, and each AtoZView passes that same object to the
 * SequenceScene constructor. init adds nothing but the node's name.
 */
#include "game/play/sequence/ato_z_view.h"

#include <string>

#include "game/core/globals.h"

namespace zeffolo {
namespace {

// Letter j is the j-th capital: 1 is "A", 26 is "Z".
std::string letterText(int j) {
  return std::string(1, static_cast<char>('A' + j - 1));
}

std::string letterVoice(int j) {
  return withNumber("alphaSnd%d.mp3", j);
}

// Even steps of 38: A stands at x 40, B at 78 and Z at 40 + 38 * 25 = 990.
float letterStripX(int j) {
  return 40.0f + 38.0f * static_cast<float>(j - 1);
}

SequenceRules makeAlphabetRules() {
  SequenceRules r;
  r.whichLevel = 3;
  r.symbols = 26;
  r.symbolText = &letterText;
  r.plainTag = -1;
  r.popVoice = &letterVoice;
  r.stripVoice = &letterVoice;
  r.startingVocal = "2. POP THE BALLOON WITH THE ALPHABET.mp3";
  r.screenName = "Zeffolo_AtoZview";
  r.stripX = &letterStripX;
  r.stripY = 620.0f;
  r.restY = -700.0f;
  r.labelOffsetX = 15.0f;
  // Replaces the flight time of a bird freed by a popped letter; one from a plain balloon keeps
  // its 1.5 or 2 s.
  r.symbolBirdSeconds = 2.5f;
  r.cloudsReturnPastInset = true;
  r.panelHasNextMode = false;
  r.pulsingPanelButton = PanelModeButton::Previous;
  r.countDelay = 2.5f;
  // Z, the 26th, is counted 26 * 0.4 = 10.4 s into the count.
  r.countStep = 0.4f;
  r.replayAt = {405.0f, 247.0f};
  r.homeAt = {577.0f, 247.0f};
  r.style.sky = SkyFade{1.0f, 0.1f, 2.0f};
  r.style.sunTapSpeaks = true;
  r.style.sunTapNeedsOpaqueSun = true;
  r.style.birdSpeaksOnRelease = true;
  r.style.hintGlobal = &hintAtoZ;
  r.style.celebrationGlobal = &partAtoZ;
  r.style.panelGlobal = &SettingAtoZ;
  r.screen = Screen::Alphabet;
  return r;
}

}  // namespace

const SequenceRules& AtoZView::alphabetRules() {
  static const SequenceRules rules = makeAlphabetRules();
  return rules;
}

engine::ScenePtr AtoZView::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<AtoZView> AtoZView::create() {
  return engine::makeNode<AtoZView>();
}

AtoZView::AtoZView() : SequenceScene(alphabetRules()) {}

bool AtoZView::init() {
  if (!SequenceScene::init()) return false;
  setName("AtoZView");
  return true;
}

}  // namespace zeffolo
