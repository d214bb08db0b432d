// A short line of text over the running screen, for the grown-up at the
// keyboard: what a key switched, or where a shared picture went. It fades
// away by itself after a few seconds and takes no touches, so a child's play
// goes on under it. A new notice replaces the one still showing.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace zeffolo {

class Notice {
 public:
  static constexpr float kShownSeconds = 2.5f;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr int kZOrder = 950000;  // over the grown-up gate too
  static constexpr const char* kName = "Notice";

  // Shows `text` (and, smaller below it, `detail` when not empty) over the
  // running scene and logs it; nothing is shown when no scene runs.
  static void show(const std::string& text, const std::string& detail = {});
  // The notice over the running scene, or null.
  static std::shared_ptr<engine::Node> current();
};

}  // namespace zeffolo
