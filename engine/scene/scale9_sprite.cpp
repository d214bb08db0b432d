/*
 * Draws a texture as up to nine quads, cut at the cap insets. setCapInsets() fits the insets to
 * the texture held at that moment, so the texture must be set first. draw() works out the slices
 * afresh from the content size, so resizing needs no other call.
 */
#include "engine/scene/scale9_sprite.h"

namespace engine {

Scale9Sprite::Scale9Sprite() {
  anchor_ = Vec2(0.5f, 0.5f);
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(const std::string& fileName, Rect capInsets) {
  return createWithTexture(TextureCache::shared().addImage(fileName), capInsets);
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::createWithTexture(TexturePtr texture, Rect capInsets) {
  auto sprite = makeNode<Scale9Sprite>();
  if (!sprite) return nullptr;
  sprite->texture_ = std::move(texture);
  sprite->setContentSize(sprite->texture_ ? sprite->texture_->size() : Size());
  sprite->setCapInsets(capInsets);
  return sprite;
}

void Scale9Sprite::setCapInsets(Rect capInsets) {
  const Size full = texture_ ? texture_->size() : Size();
  // Only an empty rectangle at the origin means the middle third: a 60 x 30 picture gets (20, 10,
  // 20, 10). An empty one elsewhere is kept as a cut without a centre.
  if (capInsets.size.width <= 0.0f && capInsets.size.height <= 0.0f && capInsets.origin == Vec2()) {
    capInsets = Rect(full.width / 3.0f, full.height / 3.0f, full.width / 3.0f, full.height / 3.0f);
  }
  // Keep the centre inside the picture so no slice has a negative size.
  const float x0 = std::clamp(capInsets.minX(), 0.0f, full.width);
  const float y0 = std::clamp(capInsets.minY(), 0.0f, full.height);
  // The lower bound is x0, so the width cannot turn negative: x 50 to 80 on a 60-pixel picture
  // becomes 50 to 60.
  const float x1 = std::clamp(capInsets.maxX(), x0, full.width);
  const float y1 = std::clamp(capInsets.maxY(), y0, full.height);
  capInsets_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return;
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  const Size size = contentSize_;
  if (!(size.width > 0.0f) || !(size.height > 0.0f)) return;

  // Source edges in picture pixels (x right, y down).
  const float sx[4] = {0.0f, capInsets_.minX(), capInsets_.maxX(), tw};
  const float sy[4] = {0.0f, capInsets_.minY(), capInsets_.maxY(), th};

  // Destination edges in node space (x right, y up): corners keep their
  // pixel size unless the box is too small for them.
  auto edges = [](float total, float first, float last, float out[4]) {
    float f = 1.0f;
    // Corners of 5 and 5 in a total of 8 give f = 0.8: both shrink to 4, the edges meet, and the
    // centre gets no width.
    if (first + last > total && first + last > 0.0f) f = total / (first + last);
    out[0] = 0.0f;
    out[1] = first * f;
    out[2] = total - last * f;
    out[3] = total;
  };
  float dx[4];
  float dyFromTop[4];
  edges(size.width, sx[1], tw - sx[2], dx);
  edges(size.height, sy[1], th - sy[2], dyFromTop);

  const Color4B tint{color_.r, color_.g, color_.b, opacity_};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float w = dx[col + 1] - dx[col];
      const float h = dyFromTop[row + 1] - dyFromTop[row];
      const float srcW = sx[col + 1] - sx[col];
      const float srcH = sy[row + 1] - sy[row];
      // Skips slices without area, such as a centre squeezed out by the corners or insets that
      // touch the picture's border.
      if (w <= 0.0f || h <= 0.0f || srcW <= 0.0f || srcH <= 0.0f) continue;
      // Rows count from the top but node space has y up: in a box 30 high, a 5-unit top row starts
      // at 25.
      const float bottom = size.height - dyFromTop[row + 1];
      // The quad is 1 x 1, so this transform alone gives the slice its size and place.
      const AffineTransform place = world * AffineTransform{w, 0, 0, h, dx[col], bottom};
      renderer.drawQuad(texture_.get(), place, Size(1, 1),
                        Rect(sx[col] / tw, sy[row] / th, srcW / tw, srcH / th), tint,
                        BlendMode::Alpha);
    }
  }
}

}  // namespace engine
