// The game booted with a play-time limit on a fixed day, and any of its
// three play screens entered as the level screen enters them; what the
// end of the day's play time does, frame by frame.
#pragma once

#include <memory>
#include <string>

#include "../sequence/sequence_fixture.h"
#include "game/core/play_time.h"
#include "game/play/normal_view.h"
#include "game/play/play_time_watch.h"
#include "game/rest/rest_screen.h"

namespace zeffolo::testing {

enum class PlayMode { FreePlay, Numbers, Alphabet };

inline const char* modeName(PlayMode m) {
  return m == PlayMode::FreePlay ? "FreePlay" : m == PlayMode::Numbers ? "Numbers" : "Alphabet";
}

class PlayTimeFixture : public SequenceGame {
 public:
  static constexpr int kFirstDay = 20270102;

 protected:
  void SetUp() override {
    SequenceGame::SetUp();
    setDay(kFirstDay);
  }

  void setDay(int day) {
    day_ = day;
    setDayClock([this] { return day_; });
  }

  // Launched (a first run), with `minutes` of limit and `played` seconds
  // already counted today.
  void launchWith(int minutes, int played = 0) {
    launch();
    settings::store(keys::PlayTimeLimit, minutes);
    settings::store(keys::PlayTimeDay, day_);
    settings::store(keys::PlayTimeSeconds, played);
  }

  // A play screen of `mode` without its opening hint, as a rebuilt scene
  // starts; the sequence games' helpers work on it too.
  std::shared_ptr<PlayScene> enterPlay(PlayMode mode) {
    Go_123_Manage = false;
    if (mode == PlayMode::FreePlay) {
      entered_ = now();
      director().replaceScene(Normal_View::scene());
      advanceFrames(2);
      view_.reset();
      return runningLayer<PlayScene>();
    }
    rebuild(mode == PlayMode::Numbers ? Game::Numbers : Game::Alphabet);
    return view_;
  }

  std::shared_ptr<PlayScene> play() const { return runningLayer<PlayScene>(); }
  PlayTimeWatch* watch() const {
    auto scene = play();
    if (!scene) return nullptr;
    for (const auto& child : scene->children()) {
      if (auto* w = dynamic_cast<PlayTimeWatch*>(child.get())) return w;
    }
    return nullptr;
  }
  PlayTimeWatch::Stage stage() const {
    auto* w = watch();
    return w ? w->stage() : PlayTimeWatch::Stage::Done;
  }
  std::shared_ptr<RestScreen> rest() const { return runningLayer<RestScreen>(); }

  double startOfVoice(const std::string& file, double since = 0) const {
    return startOf(file, since);
  }

  int day_ = kFirstDay;
};

}  // namespace zeffolo::testing
