// Free play booted as the game boots it (launch, first-run settings), then
// entered straight through its scene factory, as the level screen does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "game/core/globals.h"
#include "game/play/normal_view.h"
#include "support/game_harness.h"

namespace zeffolo::testing {

class FreePlay : public testing_support::GameHarness {
 protected:
  // With `hint` the scene opens with the hint balloon and the countdown.
  // Runs the frame that switches to the new scene; the scene's clock starts
  // there.
  std::shared_ptr<Normal_View> enter(bool hint, int frameWidth = 2048, int frameHeight = 1536) {
    return enterAfter([] {}, hint, frameWidth, frameHeight);
  }
  // The same, with the settings `store` writes between the launch and the
  // scene (as a parent's earlier visit to the settings would leave them).
  std::shared_ptr<Normal_View> enterAfter(const std::function<void()>& store, bool hint = false,
                                          int frameWidth = 2048, int frameHeight = 1536) {
    launch(frameWidth, frameHeight);
    store();
    Go_123_Manage = hint;
    director().replaceScene(Normal_View::scene());
    advanceFrames(1);
    view_ = runningLayer<Normal_View>();
    return view_;
  }

  // The hint balloon tapped: where the hand points.
  void tapHint() { tap(650, 343); }

  // A design point on a node of the scene layer (which may be shifted on
  // wide phones): the centre of its box.
  engine::Vec2 designPointOn(engine::Node& node) {
    const engine::Rect box = node.boundingBox();
    const engine::Vec2 local(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    return view_->convertToWorldSpace(local);
  }
  void tapOn(engine::Node& node) {
    const engine::Vec2 p = designPointOn(node);
    tap(p.x, p.y);
  }

  // Effects started since `since`, by file.
  std::vector<std::string> filesSince(double since) const {
    std::vector<std::string> out;
    for (const auto& e : effectsSince(since)) out.push_back(e.file);
    return out;
  }

  std::shared_ptr<Normal_View> view_;
};

}  // namespace zeffolo::testing
