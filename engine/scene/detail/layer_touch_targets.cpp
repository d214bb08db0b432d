#include "engine/scene/detail/layer_touch_targets.h"

#include "engine/scene/layer.h"

namespace engine::detail {
namespace {

void collectLayers(Node* node, std::vector<std::shared_ptr<TouchReceiver>>& out) {
  const auto& kids = node->children();
  std::size_t split = 0;
  while (split < kids.size() && kids[split]->localZOrder() < 0) ++split;
  for (std::size_t i = kids.size(); i > split; --i) collectLayers(kids[i - 1].get(), out);
  if (auto* layer = dynamic_cast<Layer*>(node)) {
    if (auto held = std::static_pointer_cast<Layer>(layer->weak_from_this().lock()))
      out.push_back(held);
  }
  for (std::size_t i = split; i > 0; --i) collectLayers(kids[i - 1].get(), out);
}

}  // namespace

std::vector<std::shared_ptr<TouchReceiver>> LayerTouchTargets::receivers() {
  std::vector<std::shared_ptr<TouchReceiver>> out;
  collectLayers(&root_, out);
  return out;
}

bool LayerTouchTargets::reachable(const TouchReceiver& receiver) const {
  const auto* layer = dynamic_cast<const Layer*>(&receiver);
  if (layer == nullptr || !layer->isRunning() || layer->isPaused()) return false;
  for (const Node* n = layer; n != nullptr; n = n->parent()) {
    if (n == &root_) return true;
  }
  return false;
}

}  // namespace engine::detail
