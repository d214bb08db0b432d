// Any bytes as skeleton JSON, read against a small atlas; whatever reads
// is then posed with every animation, as a node would.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"

namespace {

// Feeds arbitrary bytes to the skeleton JSON parser together with a fixed two-region atlas. A
// rejected input only has to carry an error text. An accepted one is played on two tracks, with
// update, apply and the world transform repeated in that order, before the quads are computed from
// the final pose.
const char* kAtlas =
    "page.png\n"
    "size: 64, 64\n"
    "format: RGBA8888\n"
    "filter: Linear, Linear\n"
    "repeat: none\n"
    "a\n  rotate: false\n  xy: 0, 0\n  size: 10, 10\n  orig: 12, 12\n  offset: 1, 1\n  index: -1\n"
    "b\n  rotate: true\n  xy: 10, 0\n  size: 20, 8\n  orig: 20, 8\n  offset: 0, 0\n  index: -1\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  // Parsed once and kept for the whole process, so the raw pointer passed to the parser below
  // stays valid in each run.
  static auto atlas = engine::Atlas::parse(kAtlas, "fuzz.atlas").value;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = engine::SkeletonJson::parse(text, "fuzz.json", atlas.get(), 1.0f);
  if (!result) {
    if (result.error.empty()) __builtin_trap();  // a failure must say why
    return 0;
  }
  std::shared_ptr<const engine::SkeletonData> skeletonData = result.value;
  engine::Skeleton skeleton(skeletonData);
  engine::AnimationState state(skeletonData);
  for (const auto& skin : skeletonData->skins) skeleton.setSkin(skin.name);
  for (const auto& anim : skeletonData->animations) {
    state.setAnimation(0, anim.name, true);
    state.addAnimation(1, anim.name, false, 0.1f);
    for (int frame = 0; frame < 4; ++frame) {
      // Four steps of 0.37 add up to 1.48, well past the 0.1 delay given to the entry queued on
      // track 1.
      state.update(0.37f);
      state.apply(skeleton);
      skeleton.updateWorldTransform();
    }
  }
  std::array<engine::Vec2, 4> quad{};
  for (const auto& slot : skeleton.slots()) skeleton.attachmentQuad(slot, quad);
  skeleton.setToSetupPose();
  return 0;
}
