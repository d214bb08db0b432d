// The number and alphabet games booted as the game boots them (launch,
// first-run settings), then entered through their scene factories, as the
// level screen does. Balloons are popped by real taps: the balloon wanted is
// brought to a free spot and the others stand aside for that one touch.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "engine/scene/director.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "game/play/sequence/ato_z_view.h"
#include "game/play/sequence/number_view.h"
#include "support/game_harness.h"

namespace zeffolo::testing {

enum class Game { Numbers, Alphabet };

inline const char* gameName(Game g) {
  return g == Game::Numbers ? "numbers" : "alphabet";
}

class SequenceGame : public testing_support::GameHarness {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  // Where a balloon is brought to be popped: clear of the strip, the sun and
  // the settings button.
  static constexpr engine::Vec2 kSpot{480.0f, 250.0f};

  // With `hint` the scene opens with the hint balloon and the countdown;
  // `speed` is the stored "Speed" step (0: the first-run one).
  std::shared_ptr<SequenceScene> enter(Game game, bool hint = false, int speed = 0) {
    launch();
    if (speed != 0) settings::store(keys::Speed, speed);
    Go_123_Manage = hint;
    Which_Level = 0;
    return rebuild(game);
  }
  // A new scene of `game` in the running game, as a replay builds it.
  std::shared_ptr<SequenceScene> rebuild(Game game) {
    entered_ = now();
    director().replaceScene(game == Game::Numbers ? NumberView::scene() : AtoZView::scene());
    advanceFrames(2);
    view_ = runningLayer<SequenceScene>();
    return view_;
  }

  // A won game clears its sky at once, on the winning pop: every balloon
  // that brings symbols is gone. No game in play hides them all.
  static bool skyCleared(const SequenceScene& view) {
    for (int k = 1; k <= SequenceScene::kSlots; ++k) {
      if (view.slotBalloon(k)->isVisible()) return false;
    }
    return true;
  }

  // Advances until the opening batch has flown (phase 2).
  void playPastTheOpening() {
    for (int i = 0; i < 60 * 60 && view_->phase() != 2; ++i) advanceFrames(1);
    ASSERT_EQ(view_->phase(), 2);
  }

  engine::Vec2 designPointOn(engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 local(box.midX(), box.midY());
    return node.parent()->convertToWorldSpace(local);
  }

  // Everything that could take a touch first stands aside; `keep` the
  // nodes (slot balloons 1-8, or 0 for the object balloon) that stay.
  struct Aside {
    std::vector<engine::Node*> hidden;
    engine::Node* object = nullptr;
    std::uint8_t objectOpacity = 255;
  };
  Aside standAside(const std::vector<int>& keep) {
    Aside a;
    auto kept = [&](int k) { return std::find(keep.begin(), keep.end(), k) != keep.end(); };
    for (int k = 1; k <= SequenceScene::kSlots; ++k) {
      engine::Node* b = view_->slotBalloon(k);
      if (!kept(k) && b->isVisible()) {
        b->setVisible(false);
        a.hidden.push_back(b);
      }
    }
    if (!kept(0) && view_->objectBalloonNumber() >= 1) {
      a.object = view_->objectBalloon(view_->objectBalloonNumber());
      a.objectOpacity = a.object->opacity();
      a.object->setOpacity(0);
    }
    return a;
  }
  void comeBack(const Aside& a) {
    // A completed game has cleared its sky itself.
    if (skyCleared(*view_)) return;
    for (auto* b : a.hidden) b->setVisible(true);
    if (a.object) a.object->setOpacity(a.objectOpacity);
  }

  // Makes slot k whole, gives it `tag` and brings it to `at`.
  void ready(int k, int tag, engine::Vec2 at = kSpot) {
    engine::SkeletonNode* b = view_->slotBalloon(k);
    b->setTag(tag);
    b->setScale(Size_Ballon);
    b->setVisible(true);
    b->setPosition(at);
  }

  // Pops slot k carrying `tag` with one tap; returns the time of the touch.
  double popSlot(int k, int tag) {
    ready(k, tag);
    const Aside a = standAside({k});
    const engine::Vec2 p = designPointOn(*view_->slotBalloon(k));
    const double at = now();
    tap(p.x, p.y);
    comeBack(a);
    return at;
  }
  // Pops a balloon carrying symbol j (slot 3: slot 1 paces the opening).
  double popSymbol(int j) { return popSlot(3, j); }
  // A plain balloon (slot 6).
  double popPlain() { return popSlot(6, view_->rules().plainTag); }

  // Pops every symbol in order; the time of the last pop's touch.
  double completeTheGame() {
    for (int j = 1; j < view_->rules().symbols; ++j) popSymbol(j);
    const double before = now();
    popSymbol(view_->rules().symbols);
    return startOf("balloon tap.mp3", before);
  }

  void tapStrip(int j) {
    const engine::Vec2 p = designPointOn(*view_->stripLabel(j));
    tap(p.x, p.y);
  }

  // Effects started since `since`, by file.
  std::vector<std::string> filesSince(double since) const {
    std::vector<std::string> out;
    for (const auto& e : effectsSince(since)) out.push_back(e.file);
    return out;
  }
  double startOf(const std::string& file, double since = 0) const {
    for (const auto& e : effectsSince(since)) {
      if (e.file == file) return e.startedAt;
    }
    return -1;
  }

  // A point (design space) inside the boxes of all of `nodes`, or nothing.
  std::optional<engine::Vec2> commonPoint(const std::vector<engine::Node*>& nodes) {
    engine::Rect common = nodes.front()->boundingBox();
    for (auto* n : nodes) {
      const engine::Rect b = n->boundingBox();
      const float x0 = std::max(common.minX(), b.minX());
      const float y0 = std::max(common.minY(), b.minY());
      const float x1 = std::min(common.maxX(), b.maxX());
      const float y1 = std::min(common.maxY(), b.maxY());
      if (x1 <= x0 || y1 <= y0) return std::nullopt;
      common = engine::Rect(x0, y0, x1 - x0, y1 - y0);
    }
    return view_->convertToWorldSpace({common.midX(), common.midY()});
  }

  std::shared_ptr<SequenceScene> view_;
  double entered_ = 0;  // when the scene was built
};

}  // namespace zeffolo::testing
