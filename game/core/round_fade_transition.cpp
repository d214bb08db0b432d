#include "game/core/round_fade_transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/actions/actions.h"
#include "engine/render/renderer.h"

namespace zeffolo {

namespace {

// Black everywhere but a round opening, drawn as triangles so that its edge
// stays smooth at every scale: a picture of it, magnified 17 times, showed
// its edge pixels as steps. The opening's radius is kHoleRadius at scale 1,
// small enough to leave the screen dark; at scale 17 it clears the corners
// of the window. A thin ring fading from clear to black smooths the edge.
class RoundFadeMask : public engine::Node {
 public:
  static constexpr float kHoleRadius = 56.0f;  // design units at scale 1
  static constexpr float kEdgePixels = 1.5f;   // width of the soft edge on screen

  void draw(engine::Renderer& renderer, const engine::AffineTransform& world) override {
    const float scale = std::max(1e-3f, std::sqrt(std::abs(world.a * world.d - world.b * world.c)));
    const float soft = kEdgePixels / scale;
    const float inner = kHoleRadius;
    const float edge = inner + soft;
    // Far enough out (2000 design units on screen) to cover any window.
    const float outer = edge + 2000.0f / scale;
    // About one segment per 3 pixels of rim on screen.
    const float rim = 2.0f * std::numbers::pi_v<float> * inner * scale;
    const int segments = std::clamp(static_cast<int>(rim / 3.0f), 64, 1024);

    const engine::Color4B clear{0, 0, 0, 0};
    const engine::Color4B black{0, 0, 0, opacity()};
    // Two rings, drawn apart: the soft edge (clear to black) blends, while
    // the black beyond it is solid colour, which needs no blending and so
    // hides the scenes at the price of writing its pixels once.
    const float radii[2][2] = {{inner, edge}, {edge, outer}};
    const engine::Color4B colours[2][2] = {{clear, black}, {black, black}};
    for (int ring = 0; ring < 2; ++ring) {
      vertices_.clear();
      indices_.clear();
      for (int i = 0; i <= segments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) /
                        static_cast<float>(segments);
        const engine::Vec2 dir(std::cos(a), std::sin(a));
        vertices_.push_back({world.apply(dir * radii[ring][0]), {}, colours[ring][0]});
        vertices_.push_back({world.apply(dir * radii[ring][1]), {}, colours[ring][1]});
      }
      for (int i = 0; i < segments; ++i) {
        const int k = 2 * i, n = 2 * (i + 1);
        indices_.insert(indices_.end(), {k, k + 1, n + 1, k, n + 1, n});
      }
      renderer.drawTriangles(nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                             indices_.data(), static_cast<int>(indices_.size()),
                             engine::BlendMode::Alpha);
    }
  }

 private:
  std::vector<engine::Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace

std::shared_ptr<RoundFadeTransition> RoundFadeTransition::create(float duration,
                                                                 engine::ScenePtr incoming) {
  return engine::makeNode<RoundFadeTransition>(duration, std::move(incoming));
}

RoundFadeTransition::RoundFadeTransition(float duration, engine::ScenePtr incoming)
    : engine::TransitionScene(duration, std::move(incoming)) {}

bool RoundFadeTransition::init() {
  if (!engine::TransitionScene::init()) return false;
  auto mask = engine::makeNode<RoundFadeMask>();
  if (!mask) return false;
  mask->setPosition(512.0f, 384.0f);
  mask->setScale(kOpenScale);
  addChild(mask);
  mask_ = mask;
  return true;
}

std::optional<engine::Rect> RoundFadeTransition::scenesShownIn(
    const engine::AffineTransform& world) {
  // A see-through cover hides nothing.
  if (!mask_ || !mask_->isVisible() || mask_->opacity() < 255) return std::nullopt;
  const engine::AffineTransform maskWorld = world * mask_->nodeToParentTransform();
  const float scale =
      std::max(1e-3f, std::sqrt(std::abs(maskWorld.a * maskWorld.d - maskWorld.b * maskWorld.c)));
  // The opening and its soft edge, and a unit more for the rasterizer's rounding.
  const float r = RoundFadeMask::kHoleRadius + (RoundFadeMask::kEdgePixels + 1.0f) / scale;
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  const engine::Vec2 corners[4] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
  for (int i = 0; i < 4; ++i) {
    const engine::Vec2 p = maskWorld.apply(corners[i]);
    minX = i == 0 ? p.x : std::min(minX, p.x);
    minY = i == 0 ? p.y : std::min(minY, p.y);
    maxX = i == 0 ? p.x : std::max(maxX, p.x);
    maxY = i == 0 ? p.y : std::max(maxY, p.y);
  }
  return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

void RoundFadeTransition::startTransition() {
  if (incoming()) incoming()->setVisible(false);
  const float half = duration() / 2.0f;
  auto swap = engine::CallFunc::create([this] {
    if (outgoing()) outgoing()->setVisible(false);
    if (incoming()) incoming()->setVisible(true);
  });
  auto done = engine::CallFunc::create([this] { finish(); });
  mask_->runAction(engine::Sequence::create({engine::ScaleTo::create(half, 1.0f), swap,
                                             engine::ScaleTo::create(half, kOpenScale), done}));
}

}  // namespace zeffolo
