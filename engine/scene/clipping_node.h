// Draws its children through a scissor rectangle. The rectangle is in the
// node's own space (points); under rotation the clip is the axis-aligned box
// around it. Clips nest: a clipping node inside another shows only the overlap.
#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace engine {

class ClippingNode : public Node {
 public:
  static std::shared_ptr<ClippingNode> create(Rect clippingRect);

  void setClippingRect(Rect rect) { clip_ = rect; }
  Rect clippingRect() const { return clip_; }

  void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

 private:
  Rect clip_;
};

using ClippingNodePtr = std::shared_ptr<ClippingNode>;

}  // namespace engine
