/*
 * Walks the scene tree to list its layers topmost first, and tells whether a given layer may still
 * receive input. The list is kept in one process-wide cache of weak references, valid for one root
 * and one value of the tree-change counter, so a repeated call only locks pointers.
 */
#include "engine/scene/detail/layer_touch_targets.h"

#include <cstdint>

#include "engine/scene/layer.h"

namespace engine::detail {
namespace {

void collectLayers(Node* node, std::vector<std::shared_ptr<TouchReceiver>>& out) {
  const auto& kids = node->children();
  // Relies on children sorted by z: those below 0 lie behind the node and are gathered after it.
  // With z -1, 0 and 2 the order is 2, 0, the node, -1.
  std::size_t split = 0;
  while (split < kids.size() && kids[split]->localZOrder() < 0) ++split;
  for (std::size_t i = kids.size(); i > split; --i) collectLayers(kids[i - 1].get(), out);
  if (auto* layer = dynamic_cast<Layer*>(node)) {
    if (auto held = std::static_pointer_cast<Layer>(layer->weak_from_this().lock()))
      out.push_back(held);
  }
  for (std::size_t i = split; i > 0; --i) collectLayers(kids[i - 1].get(), out);
}

// The layers last gathered, kept while no node anywhere gains, loses or
// reorders a child: every touch would otherwise walk the whole tree.
struct GatheredLayers {
  std::weak_ptr<Node> root;
  std::uint64_t treeChanges = 0;
  std::vector<std::weak_ptr<TouchReceiver>> layers;
};

GatheredLayers& gathered() {
  static GatheredLayers cache;
  return cache;
}

}  // namespace

std::vector<std::shared_ptr<TouchReceiver>> LayerTouchTargets::receivers() {
  std::vector<std::shared_ptr<TouchReceiver>> out;
  GatheredLayers& cache = gathered();
  const auto root = cache.root.lock();
  if (root.get() == &root_ && cache.treeChanges == Node::treeChanges()) {
    out.reserve(cache.layers.size());
    bool whole = true;
    for (const auto& weak : cache.layers) {
      auto layer = weak.lock();
      // A layer freed since the gathering voids the whole list; the partial result is dropped and
      // the tree walked again.
      if (!layer) {
        whole = false;
        break;
      }
      out.push_back(std::move(layer));
    }
    if (whole) return out;
    out.clear();
  }
  collectLayers(&root_, out);
  cache.root = root_.weak_from_this();
  cache.treeChanges = Node::treeChanges();
  cache.layers.assign(out.begin(), out.end());
  return out;
}

bool LayerTouchTargets::reachable(const TouchReceiver& receiver) const {
  const auto* layer = dynamic_cast<const Layer*>(&receiver);
  if (layer == nullptr || !layer->isRunning() || layer->isPaused()) return false;
  // A layer detached since the list was made no longer climbs to the root.
  for (const Node* n = layer; n != nullptr; n = n->parent()) {
    if (n == &root_) return true;
  }
  return false;
}

}  // namespace engine::detail
