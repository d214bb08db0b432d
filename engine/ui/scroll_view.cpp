/*
 * A clipped list that scrolls along one axis by moving a single content node that holds the cells.
 * Offset 0 shows the start of the list; horizontal offsets run from -maxScroll() to 0, vertical
 * ones from 0 to maxScroll(). The touch handlers move the content and leave a speed behind, which
 * update() turns into a glide or an ease back into range before it places the bar. Scroll type and
 * view size should be set before cells are added, because reArrange() lays out from both and its
 * measured length sets the scroll range and the bar.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/basic_actions.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The bar sits this many points inside the view's edge.
constexpr float kBarInset = 6.0f;
constexpr int kBarZOrder = 2;
constexpr float kBarFadeSeconds = 1.0f;
// Share of the remaining gap closed by each easing() call; it counts frames, not seconds.
constexpr float kEaseStep = 0.2f;
constexpr float kEaseSnap = 0.1f;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

bool VEScrollView::init() {
  if (!Layer::init()) return false;
  overshoot_ = 0.0f;
  barRatio_ = 0.0f;
  scrollType_ = 0;
  dragging_ = false;
  cellsSize_ = Size();
  // Has to exist before setScrollEnabled() below, which lays out the cells and so reads content_.
  content_ = Node::create();
  addChild(content_);
  // The view follows one finger; a second one passes it by.
  setMultiTouchEnabled(false);
  scheduleUpdate();
  listener_ = nullptr;
  setScrollEnabled(true);
  return true;
}

bool VEScrollView::knownType() {
  if (scrollType_ == kHorizontal || scrollType_ == kVertical) return true;
  log("wrong scroll type");
  return false;
}

void VEScrollView::setViewSize(Size size) {
  viewSize_ = size;
  setContentSize(size);
  content_->setPositionY(0.0f);
}

// Centred on the node's origin: a 300 by 200 view spans -150 to 150 and -100 to 100. Layout, hit
// tests, clipping and the bar all rely on this.
Rect VEScrollView::viewRect() const {
  return Rect(-viewSize_.width / 2.0f, -viewSize_.height / 2.0f, viewSize_.width, viewSize_.height);
}

void VEScrollView::addCell(const NodePtr& cell) {
  if (!cell) return;
  content_->addChild(cell);
  reArrange();
}

void VEScrollView::removeCell(const NodePtr& cell) {
  if (!cell) return;
  content_->removeChild(cell, true);
  reArrange();
}

void VEScrollView::removeAllCells() {
  content_->removeAllChildren(true);
}

// This is the live child list, not a copy, so adding or removing cells while walking it is not
// allowed.
const std::vector<NodePtr>& VEScrollView::getAllCells() {
  return content_->children();
}

Vec2 VEScrollView::getContentOffset() const {
  return content_->position();
}

// The offset is not clamped; one outside the scroll range is eased back by update() over the next
// frames.
void VEScrollView::setContentOffset(Vec2 offset) {
  content_->setPosition(offset);
  reArrange();
}

// Zero when the cells fit in the view, which makes both ends of the range the same offset.
float VEScrollView::maxScroll() const {
  const float m = scrollType_ == kHorizontal ? cellsSize_.width - viewSize_.width
                                             : cellsSize_.height - viewSize_.height;
  return std::max(m, 0.0f);
}

void VEScrollView::reArrange() {
  const float w = viewSize_.width;
  const float h = viewSize_.height;
  const bool horizontal = scrollType_ == kHorizontal;
  if (!horizontal && scrollType_ != kVertical) {
    // Before the owner sets the type (creation lays out the empty list)
    // there is nothing to place wrongly.
    if (content_->childCount() > 0) knownType();
    return;
  }
  // Starts at the left or top edge and moves by each cell's drawn length. With a view 300 high,
  // cells of 100 and 50.5 get their centres at 100 and 24.75, and the cursor ends at -0.5, so the
  // measured height is 150.5, cut to 150.
  float cursor = horizontal ? -w / 2.0f : h / 2.0f;
  for (const NodePtr& cell : content_->children()) {
    const Size own = cell->contentSize();
    logDebug("node width %f node height %f", static_cast<double>(own.width),
        static_cast<double>(own.height));
    // A cell takes the room it is drawn in: its size at its own scale.
    const Size drawn(own.width * std::fabs(cell->scaleX()), own.height * std::fabs(cell->scaleY()));
    logDebug("node width %f node height %f", static_cast<double>(drawn.width),
        static_cast<double>(drawn.height));
    // The positions below are cell centres, so the anchor must be the middle whatever the cell had
    // before.
    cell->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (horizontal) {
      cell->setPositionX(cursor + drawn.width / 2.0f);
      cursor += drawn.width;
    } else {
      cell->setPositionY(cursor - drawn.height / 2.0f);
      cursor -= drawn.height;
    }
  }
  if (horizontal) {
    cellsSize_ = Size(std::trunc(std::fabs(cursor + w / 2.0f)), h);
  } else {
    cellsSize_ = Size(w, std::trunc(std::fabs(cursor - h / 2.0f)));
  }
}

void VEScrollView::makeScrollBar() {
  if (!knownType()) return;
  const bool horizontal = scrollType_ == kHorizontal;
  const float v = horizontal ? viewSize_.width : viewSize_.height;
  const float c = horizontal ? cellsSize_.width : cellsSize_.height;
  // An empty list has nothing to measure the bar against: no bar, and no
  // division by its length.
  if (!(c > 0.0f) || !(v > 0.0f) || v / c >= 1.0f) {
    if (bar_) bar_->setVisible(false);
    return;
  }
  // The bar is to the view as the view is to the content. A view of 300 over 1200 of cells gives
  // 0.25 and a bar of 75 (if that is not under the minimum); scrolling the full 900 then moves it
  // 225, which brings its end to the far edge.
  const float r = v / c;
  const float exact = v * r;
  const float truncated = std::trunc(exact);
  const float length = exact < kMinBarLength ? kMinBarLength : truncated;
  // A bar held at its minimum travels as much less as it is longer.
  barRatio_ = r - (length - truncated) / c;

  if (!bar_) {
    bar_ = Scale9Sprite::create(horizontal ? "scrollbar_horizontal.png" : "scrollbar_vertical.png",
                                Rect(5.0f, 5.0f, 1.0f, 1.0f));
    if (!bar_) return;
    addChild(bar_, kBarZOrder);
    if (horizontal) {
      bar_->setAnchorPoint(Vec2(0.0f, 0.5f));
      bar_->setPosition(-viewSize_.width / 2.0f, kBarInset - viewSize_.height / 2.0f);
    } else {
      bar_->setAnchorPoint(Vec2(0.5f, 1.0f));
      bar_->setPositionX(viewSize_.width / 2.0f - kBarInset);
    }
    barAnchoredAtStart_ = true;
  }
  const Size now = bar_->contentSize();
  const Size sized = horizontal ? Size(length, now.height) : Size(now.width, length);
  bar_->setPreferredSize(sized);
  barSize_ = sized;
  bar_->setVisible(true);
  // A fade still running would go on lowering the opacity set on the next line.
  if (bar_->isRunning()) bar_->stopAllActions();
  bar_->setOpacity(255);
}

void VEScrollView::fadeScrollBar() {
  if (bar_) bar_->runAction(FadeOut::create(kBarFadeSeconds));
}

// Moves the content a fifth of the way to target along the scroll axis, so a gap of 10 becomes 8,
// then 6.4. The snap ends it; without it the content would only creep towards the target.
bool VEScrollView::easing(float target) {
  Vec2 p = content_->position();
  float& o = scrollType_ == kHorizontal ? p.x : p.y;
  const float gap = target - o;
  bool arrived = false;
  if (std::fabs(gap) < kEaseSnap) {
    o = target;
    arrived = true;
  } else {
    o += gap * kEaseStep;
  }
  content_->setPosition(p);
  return arrived;
}

bool VEScrollView::contains(Vec2 worldPoint) {
  return viewRect().containsPoint(convertToNodeSpace(worldPoint));
}

NodePtr VEScrollView::touchCheck(Vec2 worldPoint) {
  // Cells scrolled out of the view are clipped but still have boxes, so the point must be inside
  // the view first.
  if (content_->childCount() == 0 || !contains(worldPoint)) return nullptr;
  const Vec2 inContent = content_->convertToNodeSpace(worldPoint);
  const auto& cells = content_->children();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Cell boxes are in the content node's space, hence the converted point. Where cells overlap,
    // the first in the child list takes the tap.
    if (!cells[i]->boundingBox().containsPoint(inContent)) continue;
    // Held: the listener may empty the list, or take the whole view out of
    // the tree (the dispatcher keeps the view itself alive meanwhile).
    NodePtr cell = cells[i];
    logDebug("click node %d %p\n", static_cast<int>(i), static_cast<const void*>(cell.get()));
    if (listener_) listener_(cell.get());
    return cell;
  }
  return nullptr;
}

void VEScrollView::setScrollEnabled(bool enabled) {
  enabled_ = enabled;
  // Later move and end events of a finger already down are then ignored. While disabled, update()
  // does nothing either, so a glide or ease halts where it is.
  if (!enabled) dragging_ = false;
  setTouchEnabled(enabled);
  reArrange();
}

void VEScrollView::onTouchesBegan(const std::vector<Touch>& touches) {
  if (!enabled_ || touches.empty()) return;
  if (!contains(touches.front().location)) return;
  dragging_ = true;
  // A finger put down on a gliding list stops it.
  speed_ = 0.0f;
  overshoot_ = 0.0f;
  makeScrollBar();
}

void VEScrollView::onTouchesMoved(const std::vector<Touch>& touches) {
  if (!dragging_ || touches.empty()) return;
  if (!knownType()) return;
  const Touch& t = touches.front();
  // In the view's own space, so the list follows the finger however the
  // view is scaled.
  const Vec2 d = convertToNodeSpace(t.location) - convertToNodeSpace(t.previousLocation);
  const Vec2 p = content_->position();
  const float m = maxScroll();
  Vec2 next = p;
  if (scrollType_ == kHorizontal) {
    if (p.x > 0.0f) {
      overshoot_ = p.x;
    } else if (p.x < -m) {
      overshoot_ = std::trunc(std::fabs(p.x + m));
    }
    const float w = viewSize_.width;
    // Resistance past the ends: with a view 300 wide, an overshoot of 75 halves the finger's
    // movement, and 150 or more stops it. The zero-width test avoids a division by zero.
    const float f = overshoot_ > 0.0f && w > 0.0f ? clamp01(1.0f - 2.0f * overshoot_ / w) : 1.0f;
    // Keeps the finger's own movement, without the resistance. It is signed during a drag;
    // onTouchesEnded() splits it into direction_ and a magnitude.
    speed_ = d.x;
    next.x += f * d.x;
  } else {
    if (p.y < 0.0f) {
      overshoot_ = std::trunc(std::fabs(p.y));
    } else if (p.y > m) {
      overshoot_ = p.y - m;
    }
    const float h = viewSize_.height;
    const float f = overshoot_ > 0.0f && h > 0.0f ? clamp01(1.0f - 2.0f * overshoot_ / h) : 1.0f;
    speed_ = d.y;
    next.y += f * d.y;
  }
  content_->setPosition(next);
}

void VEScrollView::onTouchesEnded(const std::vector<Touch>& touches) {
  if (!dragging_ || touches.empty()) return;
  fadeScrollBar();
  // update() slows the glide by subtracting down to zero, which works only on a positive speed, so
  // the sign moves to direction_.
  if (speed_ != 0.0f) {
    direction_ = speed_ > 0.0f ? 1 : -1;
    speed_ = std::fabs(speed_);
  }
  dragging_ = false;
  const Touch& t = touches.front();
  const Vec2 moved = convertToNodeSpace(t.location) - convertToNodeSpace(t.startLocation);
  // Comes last because the listener may change the list or the view; the drag is already closed by
  // then.
  if (moved.length() < kTapSlop) touchCheck(t.location);
}

// Unlike a normal end, this leaves no glide and taps no cell; an overshoot still eases back in
// update().
void VEScrollView::onTouchesCancelled(const std::vector<Touch>& touches) {
  (void)touches;
  if (!dragging_) return;
  fadeScrollBar();
  dragging_ = false;
  speed_ = 0.0f;
}

void VEScrollView::onMouseScroll(Vec2 location, Vec2 amount) {
  if (!enabled_ || dragging_ || !contains(location)) return;
  if (!knownType()) return;
  const float m = maxScroll();
  Vec2 p = content_->position();
  // The wheel turned away from the reader shows the start of the list.
  if (scrollType_ == kHorizontal) {
    // A wheel that reports only vertical movement can still scroll a horizontal list.
    const float along = amount.x != 0.0f ? amount.x : amount.y;
    p.x = std::clamp(p.x + along * kWheelStep, -m, 0.0f);
  } else {
    p.y = std::clamp(p.y - amount.y * kWheelStep, 0.0f, m);
  }
  speed_ = 0.0f;
  content_->setPosition(p);
  // The order matters: makeScrollBar() stops running actions and restores full opacity, so it
  // would cancel a fade started before it.
  makeScrollBar();
  fadeScrollBar();
}

void VEScrollView::update(float dt) {
  (void)dt;
  if (!enabled_ || stopped_) return;
  if (scrollType_ != kHorizontal && scrollType_ != kVertical) {
    log("wrong scroll type");
    // Logged once, then updates end. Nothing here clears stopped_, so the type must be set before
    // the first frame with scrolling enabled.
    stopped_ = true;
    unscheduleUpdate();
    return;
  }
  const bool horizontal = scrollType_ == kHorizontal;
  const float m = maxScroll();
  if (!dragging_) {
    const float o = horizontal ? content_->position().x : content_->position().y;
    const float low = horizontal ? -m : 0.0f;
    const float high = horizontal ? 0.0f : m;
    // A glide may run past an end by one step; the next frame lands here, drops the speed and
    // eases back instead.
    if (o > high) {
      easing(high);
      speed_ = 0.0f;
    } else if (o < low) {
      easing(low);
      speed_ = 0.0f;
    }
    if (speed_ != 0.0f) {
      // Loses one point per frame before moving: a release speed of 4 moves the list 3, 2 and 1
      // points, then rests.
      speed_ = std::max(speed_ - 1.0f, 0.0f);
      Vec2 p = content_->position();
      (horizontal ? p.x : p.y) += static_cast<float>(direction_) * speed_;
      content_->setPosition(p);
    }
  }
  // After the movement above, so the bar matches this frame's offset. It also runs during a drag.
  placeBar();
}

void VEScrollView::placeBar() {
  if (!bar_ || bar_->opacity() == 0) return;
  const float m = maxScroll();
  const Vec2 raw = content_->position();
  if (scrollType_ == kHorizontal) {
    const float w = viewSize_.width;
    const float x = std::clamp(raw.x, -m, 0.0f);
    // The bar is anchored at the end nearer to the current offset, so squashing it past that end
    // presses it against the view's edge. At exactly the middle the anchor stays as it was, which
    // avoids needless switching.
    if (x < -m / 2.0f && barAnchoredAtStart_) {
      bar_->setAnchorPoint(Vec2(1.0f, 0.5f));
      barAnchoredAtStart_ = false;
    } else if (x > -m / 2.0f && !barAnchoredAtStart_) {
      bar_->setAnchorPoint(Vec2(0.0f, 0.5f));
      barAnchoredAtStart_ = true;
    }
    float bx = -x * barRatio_ - w / 2.0f;
    // Moves the position to the bar's other end along with the anchor, so switching anchors does
    // not make the bar jump.
    if (!barAnchoredAtStart_) bx += barSize_.width;
    bar_->setPositionX(bx);
    float squash = 1.0f;
    if (raw.x > 0.0f) {
      squash = 1.0f - raw.x / w;
    } else if (raw.x < -m) {
      squash = 1.0f - std::fabs(raw.x + m) / w;
    }
    bar_->setScaleX(clamp01(squash));
  } else {
    const float h = viewSize_.height;
    const float y = std::clamp(raw.y, 0.0f, m);
    if (y > m / 2.0f && barAnchoredAtStart_) {
      bar_->setAnchorPoint(Vec2(0.5f, 0.0f));
      barAnchoredAtStart_ = false;
    } else if (y < m / 2.0f && !barAnchoredAtStart_) {
      bar_->setAnchorPoint(Vec2(0.5f, 1.0f));
      barAnchoredAtStart_ = true;
    }
    float by = h / 2.0f - y * barRatio_;
    if (!barAnchoredAtStart_) by -= barSize_.height;
    bar_->setPositionY(by);
    float squash = 1.0f;
    if (raw.y < 0.0f) {
      // Pulling 75 past the top of a view 300 high draws the bar at three quarters of its length.
      squash = 1.0f - std::fabs(raw.y) / h;
    } else if (raw.y > m) {
      squash = 1.0f - (raw.y - m) / h;
    }
    bar_->setScaleY(clamp01(squash));
  }
}

// Covers the visible window, not the cells, which may reach far beyond it.
Rect VEScrollView::boundingBox() {
  return nodeToParentTransform().applyToRect(viewRect());
}

void VEScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  if (!visible_) return;
  const AffineTransform world = parentWorld * nodeToParentTransform();
  renderer.pushClip(world.applyToRect(viewRect()));
  // Takes parentWorld, not world: the view's own transform is already in world and would be
  // applied twice.
  Layer::visit(renderer, parentWorld);
  renderer.popClip();
}

}  // namespace engine
