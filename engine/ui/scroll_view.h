// A scrolling list: a rectangular window (the view) through which a row or a
// column of cells is seen. One finger drags the list; released, it glides on
// and slows down by one point per frame; pulled past an end it springs back
// in 20 % steps; a thin bar shows while it is in use and fades after; a tap
// (a touch that moved less than 10 points) on a cell is handed to the
// listener. The mouse wheel scrolls it too.
//
// Lengths are in points of the view's own space, whose origin is the centre
// of the view: it spans -w/2 .. +w/2 and -h/2 .. +h/2 for a view size (w, h).
// The view works in any parent: its hit test and its clip go through its
// real transform into the world.
//
// The glide and the spring-back count frames, not seconds: a flick of d
// points per move glides d-1, d-2, ... 1 points further, d*(d-1)/2 in all.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/scale9_sprite.h"

namespace engine {

class VEScrollView : public Layer {
 public:
  static constexpr int kHorizontal = 1;  // a row, first cell at the left edge
  static constexpr int kVertical = 2;    // a column, first cell at the top edge

  // A touch that moves less than this (points) between going down and
  // lifting is a tap.
  static constexpr float kTapSlop = 10.0f;
  // The bar is never shorter than this (points), however long the list.
  static constexpr float kMinBarLength = 30.0f;
  // Points the list moves for one notch of the mouse wheel.
  static constexpr float kWheelStep = 40.0f;

  // The caller then sets the position, setViewSize, the scroll type and the
  // listener, and adds cells.
  static std::shared_ptr<VEScrollView> create() { return makeNode<VEScrollView>(); }
  bool init() override;

  // 0 after creation; must be set before the first frame, or the view logs
  // "wrong scroll type" and stops its per-frame work for good.
  void setScrollType(int type) { scrollType_ = type; }
  int scrollType() const { return scrollType_; }

  // The view size becomes the layer's content size; the list goes back to
  // the start along y.
  void setViewSize(Size size);
  Size viewSize() const { return viewSize_; }
  // Length of all cells along the scroll axis (and the view's across it),
  // as the last reArrange found it.
  Size cellsSize() const { return cellsSize_; }

  void addCell(const NodePtr& cell);
  void removeCell(const NodePtr& cell);
  // The cells size keeps its value until the next reArrange.
  void removeAllCells();
  const std::vector<NodePtr>& getAllCells();

  // The content's position: 0 .. maxScroll() for a vertical list (positive
  // moves the list up), -maxScroll() .. 0 for a horizontal one.
  Vec2 getContentOffset() const;
  void setContentOffset(Vec2 offset);
  // How far the list can scroll along its axis; 0 when it fits the view.
  float maxScroll() const;

  // Lays the cells out one after the other along the axis, each at its
  // scaled size, and recomputes the cells size.
  virtual void reArrange();
  // Recomputes the bar and shows it at full opacity, or hides it when the
  // list cannot scroll.
  virtual void makeScrollBar();
  // Fades the bar out over 1 s.
  void fadeScrollBar();
  // Moves the content 20 % of the way to `target` (along the axis); snaps
  // to it and says true once within 0.1.
  bool easing(float target);
  // The cell under `worldPoint`, or null; the listener hears of it. A point
  // outside the view finds nothing: a clipped, unseen cell is not chosen.
  // Shared, since the listener may have taken the cell out of the list.
  NodePtr touchCheck(Vec2 worldPoint);

  // Hears of the tapped cell. The view keeps the function; whatever it
  // captures must outlive the view or be held by it.
  using Listener = std::function<void(Node* cell)>;
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // Touches and the per-frame behaviour on or off together. Off, a drag in
  // progress ends where it is and takes no tap.
  void setScrollEnabled(bool enabled);
  bool isScrollEnabled() const { return enabled_; }

  // State, for tests and owners.
  bool isDragging() const { return dragging_; }
  float speed() const { return speed_; }
  int direction() const { return direction_; }
  float overshoot() const { return overshoot_; }
  Scale9Sprite* scrollBar() const { return bar_.get(); }
  float barRatio() const { return barRatio_; }
  Size barSize() const { return barSize_; }
  Node* contentNode() const { return content_.get(); }
  // The view's rectangle in its own space.
  Rect viewRect() const;

  void update(float dt) override;
  void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
  Rect boundingBox() override;

  void onTouchesBegan(const std::vector<Touch>& touches) override;
  void onTouchesMoved(const std::vector<Touch>& touches) override;
  void onTouchesEnded(const std::vector<Touch>& touches) override;
  void onTouchesCancelled(const std::vector<Touch>& touches) override;
  void onMouseScroll(Vec2 location, Vec2 amount) override;

 private:
  bool knownType();  // logs "wrong scroll type" when not
  bool contains(Vec2 worldPoint);
  void placeBar();

  int scrollType_ = 0;
  NodePtr content_;
  Size viewSize_;
  Size cellsSize_;
  bool dragging_ = false;
  bool enabled_ = false;
  float speed_ = 0.0f;  // points per frame along the axis
  int direction_ = 1;
  float overshoot_ = 0.0f;
  Scale9SpritePtr bar_;
  float barRatio_ = 0.0f;
  Size barSize_;
  Listener listener_;
  bool barAnchoredAtStart_ = true;
  bool stopped_ = false;  // a wrong scroll type ended the per-frame work
};

using VEScrollViewPtr = std::shared_ptr<VEScrollView>;

}  // namespace engine
