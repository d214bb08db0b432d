// Clipping nodes show their children only inside their scissor rectangle,
// and nested ones only inside the overlap.
#include "engine/scene/clipping_node.h"

#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// With its anchor at (0, 0) the sprite covers 200 x 150 from its position onward, so a black pixel
// near a clip's edge comes from the clip and not from the sprite ending there.
SpritePtr fullScreen(Color4B c) {
  auto s = Sprite::createWithTexture(solidTexture(200, 150, c));
  s->setAnchorPoint(Vec2(0, 0));
  return s;
}

}  // namespace

TEST(ClippingNode, ChildrenShowOnlyInsideTheRectangle) {
  auto root = Node::create();
  auto clip = ClippingNode::create(Rect(0, 0, 50, 40));
  clip->setPosition(30, 20);  // design 30..80 x 20..60
  auto child = fullScreen(kRed);
  // Undoes the clip's own offset, so the child starts at design (0, 0) and reaches past the
  // rectangle on all sides.
  child->setPosition(-30, -20);
  clip->addChild(child);
  root->addChild(clip);
  Image image = drawTree(*root);
  // The probes sit one or two units either side of an edge: 31 and 79 are inside 30..80, 28 and 82
  // outside.
  EXPECT_COLOR(at(image, 31, 21), kRed);
  EXPECT_COLOR(at(image, 79, 59), kRed);
  EXPECT_COLOR(at(image, 28, 40), kBlack);
  EXPECT_COLOR(at(image, 82, 40), kBlack);
  EXPECT_COLOR(at(image, 50, 62), kBlack);
}

TEST(ClippingNode, NestedClipsIntersectAndSiblingsAfterAreFree) {
  auto root = Node::create();
  auto outer = ClippingNode::create(Rect(20, 20, 100, 60));  // 20..120 x 20..80
  auto inner = ClippingNode::create(Rect(60, 0, 120, 50));   // with the outer: 60..120 x 20..50
  inner->addChild(fullScreen(kRed));
  outer->addChild(inner);
  auto sibling =
      Sprite::createWithTexture(solidTexture(10, 10, kGreen));  // inside outer, outside inner
  // Covers x 35..45, left of the inner clip's 60. It shows only if leaving the inner clip brings
  // the outer one back.
  sibling->setPosition(40, 70);
  outer->addChild(sibling);
  root->addChild(outer);
  auto free = Sprite::createWithTexture(solidTexture(10, 10, kBlue));  // after both clips
  // Lies outside both rectangles, so it would stay black if the outer clip were still in force.
  free->setPosition(180, 130);
  root->addChild(free);

  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 61, 21), kRed);
  EXPECT_COLOR(at(image, 119, 49), kRed);
  EXPECT_COLOR(at(image, 58, 30), kBlack);
  EXPECT_COLOR(at(image, 122, 30), kBlack);
  EXPECT_COLOR(at(image, 90, 52), kBlack);
  EXPECT_COLOR(at(image, 40, 70), kGreen);
  EXPECT_COLOR(at(image, 180, 130), kBlue);
}

// The group doubles the rectangle's corners: 10 * 2 = 20 and (10 + 20) * 2 = 60. Unscaled it would
// end at 30, and the probe at 59 would be black.
TEST(ClippingNode, ScaledParentScalesTheClip) {
  auto root = Node::create();
  auto group = Node::create();
  group->setScale(2);
  auto clip = ClippingNode::create(Rect(10, 10, 20, 20));  // design 20..60
  auto child = fullScreen(kRed);
  clip->addChild(child);
  group->addChild(clip);
  root->addChild(group);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 21, 21), kRed);
  EXPECT_COLOR(at(image, 59, 59), kRed);
  EXPECT_COLOR(at(image, 62, 40), kBlack);
}
