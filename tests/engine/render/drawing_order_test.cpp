// The tree's drawing order: children with negative z behind their parent,
// the rest in front, by z and then by the order of adding.
#include <gtest/gtest.h>

#include "engine/scene/sprite.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

SpritePtr square(Color4B c, float x, float y, float side = 40) {
  auto s =
      Sprite::createWithTexture(solidTexture(static_cast<int>(side), static_cast<int>(side), c));
  s->setPosition(x, y);
  return s;
}

}  // namespace

TEST(DrawingOrder, EqualZKeepsTheOrderOfAdding) {
  auto root = Node::create();
  root->addChild(square(kRed, 100, 75), 3);
  root->addChild(square(kGreen, 100, 75), 3);
  root->addChild(square(kBlue, 100, 75), 3);
  EXPECT_COLOR(at(drawTree(*root), 100, 75), kBlue);
}

TEST(DrawingOrder, HigherZIsDrawnOnTopWhateverTheOrderOfAdding) {
  auto root = Node::create();
  root->addChild(square(kRed, 100, 75), 5);
  root->addChild(square(kGreen, 100, 75), 1);
  root->addChild(square(kBlue, 100, 75), 2);
  EXPECT_COLOR(at(drawTree(*root), 100, 75), kRed);
}

TEST(DrawingOrder, ChangedZReordersTies) {
  auto root = Node::create();
  auto red = square(kRed, 100, 75);
  root->addChild(red);
  root->addChild(square(kGreen, 100, 75));
  EXPECT_COLOR(at(drawTree(*root), 100, 75), kGreen);
  red->setLocalZOrder(1);
  EXPECT_COLOR(at(drawTree(*root), 100, 75), kRed);
}

TEST(DrawingOrder, NegativeZIsBehindTheParentAndZeroInFront) {
  // The parent is a large white square; a child centred on it with z -1 is
  // hidden behind it, a child with z 0 shows in front.
  auto root = Node::create();
  auto parent = square(kWhite, 100, 75, 60);
  auto behind = square(kRed, 30, 30, 20);  // parent space: centre of the parent
  auto inFront = square(kGreen, 10, 10, 10);
  auto behindOutside = square(kBlue, -20, 30, 20);  // sticks out to the left of the parent
  parent->addChild(inFront, 0);
  parent->addChild(behind, -1);
  parent->addChild(behindOutside, -2);
  root->addChild(parent);
  Image image = drawTree(*root);
  EXPECT_COLOR(at(image, 100, 75), kWhite);
  EXPECT_COLOR(at(image, 80, 55), kGreen);
  EXPECT_COLOR(at(image, 55, 75), kBlue);
}

namespace {

// Counts what reaches the back end, and passes it on.
class CountingRenderer : public Renderer {
 public:
  void drawTriangles(const Texture*, const Vertex*, int, const int*, int, BlendMode) override {
    ++calls;
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  int calls = 0;
};

}  // namespace

// A node at opacity 0 (a hidden sky, the contrast layer when off) cannot be
// seen: it is not drawn at all, its children still are, and the picture is
// the same to the last bit.
TEST(DrawingOrder, ANodeAtOpacityZeroIsLeftOutAndThePictureIsTheSame) {
  auto build = [](bool withHidden) {
    auto root = Node::create();
    root->addChild(square(kRed, 100, 75, 120));
    if (withHidden) {
      for (BlendMode blend : {BlendMode::Alpha, BlendMode::Additive}) {
        auto hidden = square(kWhite, 100, 75, 200);
        hidden->setOpacity(0);
        hidden->setBlendMode(blend);
        hidden->addChild(square(kGreen, 100, 100, 10));  // children keep their own opacity
        root->addChild(hidden);
      }
    }
    return root;
  };
  CountingRenderer counting;
  build(true)->visit(counting, AffineTransform::identity());
  EXPECT_EQ(counting.calls, 3);  // the red square and the two green children
  const Image with = drawTree(*build(true));
  auto plain = build(false);
  // The children where they sit: the middle of their 200 x 200 parent.
  plain->addChild(square(kGreen, 100, 75, 10));
  plain->addChild(square(kGreen, 100, 75, 10));
  EXPECT_EQ(with.rgba, drawTree(*plain).rgba);
}
