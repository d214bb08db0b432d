// The number and alphabet games at the end of the day's play time: a
// symbol's voice and the finish are never cut; then the slots, the strip and
// the finish's buttons leave the sky with everything else.
#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "game/play/sequence/sequence_scene.h"

namespace zeffolo {
namespace {
constexpr float kFadeSeconds = 1.5f;
}

bool SequenceScene::isCounting() const {
  if (PlayScene::isCounting()) return true;
  for (int j = 1; j <= rules_.symbols; ++j) {
    if (!popped_[static_cast<std::size_t>(j)]) return false;
  }
  // Every symbol is marked: the strip drops, is counted (its voices run on
  // the first sky picture), and the buttons come; until the last voice is
  // over, the finish is still running.
  return !completionShown_ || backgrounds_[0]->numberOfRunningActions() > 0;
}

bool SequenceScene::isCalm() const {
  if (!PlayScene::isCalm()) return false;
  const auto& audio = engine::audio();
  return !audio.isEffectPlaying(numberVoice_) && !audio.isEffectPlaying(correctionVoice_) &&
         !isScheduled("wrongVocal");
}

void SequenceScene::forEachBalloon(const std::function<void(engine::Node&)>& visit) {
  PlayScene::forEachBalloon(visit);
  for (auto& balloon : slots_) visit(*balloon);
}

void SequenceScene::windDownExtras() {
  leaving_ = true;  // the finish's buttons take no more taps
  for (int j = 1; j <= rules_.symbols; ++j)
    strip_[static_cast<std::size_t>(j)]->runAction(engine::FadeOut::create(kFadeSeconds));
  for (engine::Sprite* node : {overlay_.get(), replayButton_.get(), homeButton_.get()}) {
    if (node) node->runAction(engine::FadeOut::create(kFadeSeconds));
  }
}

}  // namespace zeffolo
