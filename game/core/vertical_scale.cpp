#include "game/core/vertical_scale.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "game/core/settings.h"

namespace zeffolo {

VerticalScale& VerticalScale::shared() {
  static VerticalScale scale;
  return scale;
}

float VerticalScale::clamped(float percent) {
  if (percent == 0.0f || std::isnan(percent)) return kFullHeight;
  const float magnitude = std::clamp(std::fabs(percent), kLeastHeight, kFullHeight);
  return percent < 0.0f ? -magnitude : magnitude;
}

void VerticalScale::receive(float sent) {
  const float percent = clamped(sent);
  if (percent != sent) {
    engine::log("ScaleMyView: a scale of %g %% is outside 25 to 100; using %g",
                static_cast<double>(sent), static_cast<double>(percent));
  }
  // The value first, then the flag: whoever takes the flag sees this value
  // or a newer one.
  percent_.store(percent);
  waiting_.store(true);
}

ScaleView VerticalScale::viewFor(float percent, ScaleForm form) {
  if (form == ScaleForm::Menu) {
    // Whole percent: the Java side sends integers; the sign only matters to
    // the play scenes.
    return {engine::Vec2(0.5f, 1.0f), std::fabs(std::trunc(percent)) / 100.0f};
  }
  const bool bottom = percent < 0.0f;
  return {bottom ? engine::Vec2(0.5f, 0.0f) : engine::Vec2(0.5f, 1.0f),
          std::fabs(percent) / 100.0f};
}

ScaleView VerticalScale::atCreation() {
  waiting_.exchange(false);
  return viewFor(percent_.load(), ScaleForm::Play);
}

bool VerticalScale::takeUpdate(ScaleForm form, const std::function<void(const ScaleView&)>& apply) {
  // Taken before the value is read: a receive() from here on sets the flag
  // again and is applied next time, never cleared unseen.
  if (!waiting_.exchange(false)) return false;
  apply(viewFor(percent_.load(), form));
  return true;
}

float VerticalScale::sceneChangeScale() const {
  return settings::read(keys::Scale_Ratio);
}

void VerticalScale::reset() {
  percent_.store(kFullHeight);
  waiting_.store(false);
}

void applyScaleAtCreation(engine::Node& layer) {
  const ScaleView view = VerticalScale::shared().atCreation();
  layer.setAnchorPoint(view.anchor);
  layer.setScaleY(view.scaleY);
}

void followScale(engine::Node& layer, ScaleForm form) {
  VerticalScale::shared().takeUpdate(form, [&layer](const ScaleView& view) {
    layer.setAnchorPoint(view.anchor);
    layer.runAction(engine::ScaleTo::create(VerticalScale::kFollowSeconds, 1.0f, view.scaleY));
  });
}

}  // namespace zeffolo
