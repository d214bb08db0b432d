#include "engine/render/renderer.h"

namespace engine {

void Renderer::drawQuad(const Texture* texture, const AffineTransform& world, Size size,
                        Rect uvRect, Color4B color, BlendMode blend) {
  // Both blend modes weigh the source by its alpha: a quad at opacity 0
  // leaves every pixel as it was, so it costs nothing to leave it out (a
  // hidden sky is a full-screen quad).
  if (color.a == 0) return;
  // The node's space has y up while texture rows run top down, so the
  // quad's bottom edge samples the rectangle's lower (larger v) edge.
  const float u0 = uvRect.minX();
  const float u1 = uvRect.maxX();
  const float vTop = uvRect.minY();
  const float vBottom = uvRect.maxY();
  const Vertex vertices[4] = {
      {world.apply({0.0f, 0.0f}), {u0, vBottom}, color},
      {world.apply({size.width, 0.0f}), {u1, vBottom}, color},
      {world.apply({size.width, size.height}), {u1, vTop}, color},
      {world.apply({0.0f, size.height}), {u0, vTop}, color},
  };
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, vertices, 4, kIndices, 6, blend);
}

}  // namespace engine
