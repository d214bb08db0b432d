/*
 * Supplies the rule set that turns the shared sequence game into counting from 1 to 20, and the
 * scene that runs on it. As the rules carry plain function pointers for text, voices and strip
 * positions, the shared scene needs no knowledge of numbers. One static copy of the rules serves
 * each NumberView.
 */
#include "game/play/sequence/number_view.h"

#include <string>

#include "game/core/globals.h"

namespace zeffolo {
namespace {

std::string numberText(int n) {
  return std::to_string(n);
}

// The recording of eight said on a pop is the one kept as m4a.
std::string numberPopVoice(int n) {
  if (n == 8) return "numberSnd8.m4a";
  return withNumber("numberSnd%d.mp3", n);
}

std::string numberVoice(int n) {
  return withNumber("numberSnd%d.mp3", n);
}

// One-digit numbers 34 apart from x 42, two-digit ones 60 apart from x 360.
float numberStripX(int n) {
  // 1 stands at x 42 and 9 at 314; 10 follows at -180 + 60 * 9 = 360 and 20 ends the strip at 960.
  // The -180 makes up for the steps already counted for 1 to 9.
  if (n <= 9) return 42.0f + 34.0f * static_cast<float>(n - 1);
  return -180.0f + 60.0f * static_cast<float>(n - 1);
}

SequenceRules makeNumberRules() {
  SequenceRules r;
  r.whichLevel = 2;
  r.symbols = 20;
  r.symbolText = &numberText;
  // Must stay outside 1 to 20, since a balloon's tag is also the number it carries.
  r.plainTag = 100;
  r.popVoice = &numberPopVoice;
  r.stripVoice = &numberVoice;
  r.startingVocal = "1. POP THE BALLOON WITH NUMBER.mp3";
  r.screenName = "Zeffolo_NumberView";
  r.stripX = &numberStripX;
  r.stripY = 610.0f;
  r.restY = -600.0f;
  r.labelOffsetX = 8.0f;
  // Zero means no override: releaseBirdFrom then keeps each bird's own 1.5 or 2 s.
  r.symbolBirdSeconds = 0.0f;
  r.cloudsReturnPastInset = false;
  r.panelHasNextMode = true;
  r.pulsingPanelButton = PanelModeButton::Next;
  r.countDelay = 2.0f;
  r.countStep = 0.55f;
  r.replayAt = {432.0f, 247.0f};
  r.homeAt = {592.0f, 247.0f};
  r.style.sky = SkyFade{1.0f, 0.1f, 2.0f};
  r.style.sunTapSpeaks = true;
  r.style.sunTapNeedsOpaqueSun = false;
  r.style.birdSpeaksOnRelease = false;
  r.style.hintGlobal = &hintNumber;
  r.style.celebrationGlobal = &partObj;
  r.style.panelGlobal = &SettingNumber;
  r.screen = Screen::Numbers;
  return r;
}

}  // namespace

const SequenceRules& NumberView::numberRules() {
  static const SequenceRules rules = makeNumberRules();
  return rules;
}

engine::ScenePtr NumberView::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<NumberView> NumberView::create() {
  return engine::makeNode<NumberView>();
}

NumberView::NumberView() : SequenceScene(numberRules()) {}

bool NumberView::init() {
  if (!SequenceScene::init()) return false;
  setName("NumberView");
  return true;
}

}  // namespace zeffolo
