/*
 * Brackets the ordinary node drawing between a clip push and a pop, in world coordinates.
 */
#include "engine/scene/clipping_node.h"

#include "engine/render/renderer.h"

namespace engine {

std::shared_ptr<ClippingNode> ClippingNode::create(Rect clippingRect) {
  auto node = makeNode<ClippingNode>();
  if (node) node->clip_ = clippingRect;
  return node;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  // Returning before the push keeps pushes and pops paired.
  if (!visible_) return;
  const AffineTransform world = parentWorld * nodeToParentTransform();
  renderer.pushClip(world.applyToRect(clip_));
  Node::visit(renderer, parentWorld);
  renderer.popClip();
}

}  // namespace engine
