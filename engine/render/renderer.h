// What a node may ask of the drawing back end. Coordinates given here are in
// design space (1024 x 768, origin bottom left); the back end maps them onto
// its pixels (exact fit) and flips y.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

class Texture;

enum class BlendMode {
  Alpha,     // straight alpha: src·a + dst·(1 − a)
  Additive,  // src·a + dst
};

struct Vertex {
  Vec2 position;  // design space
  Vec2 uv;        // texture coordinates in [0, 1], v = 0 at the picture's top row
  Color4B color;  // multiplies the texel (colour and opacity)
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Triangles of `vertices` taken three indices at a time. A null texture
  // draws the vertex colours alone.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendMode blend) = 0;

  // Convenience: one textured quad whose corners are the images of
  // (0,0), (w,0), (w,h), (0,h) under `world`, sampling `uvRect` of the texture
  // (uv origin top left).
  void drawQuad(const Texture* texture, const AffineTransform& world, Size size, Rect uvRect,
                Color4B color, BlendMode blend);

  // Output pixels per design unit, for what is drawn sharper on more pixels
  // (text); 1 for a back end that does not say.
  virtual float pixelScale() const { return 1.0f; }

  // Scissor rectangles in design space; nested clips intersect.
  virtual void pushClip(const Rect& designRect) = 0;
  virtual void popClip() = 0;
};

}  // namespace engine
