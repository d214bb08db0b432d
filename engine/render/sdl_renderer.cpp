#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/fit.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace detail {

// A picture uploaded to one SDL renderer.
struct SdlTextureData final : Texture::BackendData {
  SdlTextureData(SDL_Texture* t, std::weak_ptr<int> owner, bool allOpaque = false)
      : texture(t), rendererAlive(std::move(owner)), opaque(allOpaque) {}
  ~SdlTextureData() override {
    if (texture != nullptr && !rendererAlive.expired()) SDL_DestroyTexture(texture);
  }
  SdlTextureData(const SdlTextureData&) = delete;
  SdlTextureData& operator=(const SdlTextureData&) = delete;
  SDL_Texture* texture;
  std::weak_ptr<int> rendererAlive;
  // Every pixel at full alpha (the skies): drawn at full opacity it needs no
  // blending, which gives the same pixels for less work.
  bool opaque;
};

bool isOpaque(const std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 255) return false;
  }
  return !rgba.empty();
}

SDL_BlendMode toSdl(BlendMode blend) {
  return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL's software rasteriser maps texture coordinates in fixed point and
// goes wrong on triangles much larger than a couple of hundred pixels (a
// full-screen picture shows half of itself shifted). Splitting such
// triangles at their edge midpoints keeps every piece small; the accelerated
// renderers never need it.
constexpr float kMaxSoftwareTriangleExtent = 192.0f;

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  auto mix = [](Uint8 x, Uint8 y) {
    return static_cast<Uint8>((static_cast<int>(x) + static_cast<int>(y) + 1) / 2);
  };
  SDL_Vertex m;
  m.position =
      SDL_FPoint{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
  m.tex_coord =
      SDL_FPoint{(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
  m.color = SDL_Color{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g),
                      mix(a.color.b, b.color.b), mix(a.color.a, b.color.a)};
  return m;
}

bool tooLong(const SDL_Vertex& a, const SDL_Vertex& b) {
  return std::max(std::abs(a.position.x - b.position.x), std::abs(a.position.y - b.position.y)) >
         kMaxSoftwareTriangleExtent;
}

// Splits each edge that is too long at its midpoint, whatever triangle it
// belongs to. Two triangles sharing an edge therefore split it alike and
// meet at the same points: splitting by the triangle's size instead left a
// midpoint of one on the plain edge of its neighbour, and the rasteriser
// opened hairline cracks along such edges.
void subdivide(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth,
               std::vector<SDL_Vertex>& out) {
  const bool ab = tooLong(a, b), bc = tooLong(b, c), ca = tooLong(c, a);
  const int split = int{ab} + int{bc} + int{ca};
  if (depth <= 0 || split == 0) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    return;
  }
  if (split == 3) {
    const SDL_Vertex mab = midpoint(a, b);
    const SDL_Vertex mbc = midpoint(b, c);
    const SDL_Vertex mca = midpoint(c, a);
    subdivide(a, mab, mca, depth - 1, out);
    subdivide(mab, b, mbc, depth - 1, out);
    subdivide(mca, mbc, c, depth - 1, out);
    subdivide(mab, mbc, mca, depth - 1, out);
    return;
  }
  // Turn the triangle (keeping its winding) so that the split edges come first.
  if (split == 1 && !ab) {
    if (bc) return subdivide(b, c, a, depth, out);
    return subdivide(c, a, b, depth, out);
  }
  if (split == 2 && ca) {
    if (!ab) return subdivide(b, c, a, depth, out);
    return subdivide(c, a, b, depth, out);
  }
  const SDL_Vertex mab = midpoint(a, b);
  if (split == 1) {
    subdivide(a, mab, c, depth - 1, out);
    subdivide(mab, b, c, depth - 1, out);
    return;
  }
  const SDL_Vertex mbc = midpoint(b, c);  // a-b and b-c split, c-a whole
  subdivide(a, mab, mbc, depth - 1, out);
  subdivide(mab, b, mbc, depth - 1, out);
  subdivide(a, mbc, c, depth - 1, out);
}

// True when no pixel centre can lie inside a triangle of `v`: they all
// lie on one line across or down (no area), or the box around them misses
// `target` (edges touching it cover no centre inside).
bool coversNoPixel(const SDL_Vertex* v, int count, const Rect& target) {
  float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
  for (int i = 1; i < count; ++i) {
    x0 = std::min(x0, v[i].position.x);
    x1 = std::max(x1, v[i].position.x);
    y0 = std::min(y0, v[i].position.y);
    y1 = std::max(y1, v[i].position.y);
  }
  return !(x1 > x0 && y1 > y0) || x1 <= target.minX() || x0 >= target.maxX() ||
         y1 <= target.minY() || y0 >= target.maxY();
}

// True when the triangles of `v` (three corners each, `indices` or in turn)
// cover the whole of a w x h rectangle from the origin: two of them with
// their corners on the rectangle's corners, the halves on either side of one
// diagonal.
bool coversWholly(const SDL_Vertex* v, int count, const int* indices, int indexCount, float w,
                  float h) {
  constexpr float kHair = 1e-3f;
  auto corner = [&](const SDL_Vertex& p) {
    const bool left = std::abs(p.position.x) < kHair, right = std::abs(p.position.x - w) < kHair;
    const bool top = std::abs(p.position.y) < kHair, bottom = std::abs(p.position.y - h) < kHair;
    if (!(left || right) || !(top || bottom)) return -1;
    return (right ? 1 : 0) + (bottom ? 2 : 0);
  };
  const int corners = indices ? indexCount : count;
  int missing = 0;  // bit c: a triangle on every corner but c was seen
  for (int i = 0; i + 2 < corners; i += 3) {
    int seen = 0;
    for (int k = 0; k < 3; ++k) {
      const int at = indices ? indices[i + k] : i + k;
      if (at < 0 || at >= count) return false;
      const int c = corner(v[at]);
      if (c < 0) return false;
      seen |= 1 << c;
    }
    for (int c = 0; c < 4; ++c)
      if (seen == (0xF & ~(1 << c))) missing |= 1 << c;
  }
  return (missing & 0x9) == 0x9 || (missing & 0x6) == 0x6;  // opposite corners: 0 and 3, 1 and 2
}

// True when a triangle has an edge along one screen axis whose picture runs
// along the other axis: the picture is drawn turned a quarter (or three).
bool hasQuarterTurnedMapping(const std::vector<SDL_Vertex>& triangles) {
  auto turned = [](const SDL_Vertex& a, const SDL_Vertex& b) {
    const float dx = b.position.x - a.position.x, dy = b.position.y - a.position.y;
    const float du = b.tex_coord.x - a.tex_coord.x, dv = b.tex_coord.y - a.tex_coord.y;
    return (dy == 0.0f && dx != 0.0f && du == 0.0f && dv != 0.0f) ||
           (dx == 0.0f && dy != 0.0f && dv == 0.0f && du != 0.0f);
  };
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const SDL_Vertex* t = &triangles[i];
    if (turned(t[0], t[1]) || turned(t[1], t[2]) || turned(t[2], t[0])) return true;
  }
  return false;
}

// One picture drawn as a rectangle: the two triangles of a quad in one
// colour, whose picture runs along the rectangle's sides. SDL's software
// renderer copies such a rectangle pixel for pixel (or stretches it,
// smoothly), where its triangle filler maps texels in fixed point that
// drifts across a large picture and, once the picture is cut into pieces,
// leaves a one-pixel step in every edge at each cut.
struct RectCopy {
  SDL_Rect src;  // texels
  // Upright or turned by quarters (quarter = 0..3 clockwise, after the
  // flip): where the rectangle lies in the output, in pixels.
  int quarter = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
  // Turned by any other angle: its middle, its size before the turn and the
  // turn, clockwise on screen (quarter is -1).
  SDL_FPoint middle{0, 0};
  float width = 0, height = 0;
  double degrees = 0;
  int flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
};

bool asRectCopy(const SDL_Vertex* v, int count, const int* indices, int indexCount, int texW,
                int texH, RectCopy& copy) {
  if (count != 4 || indices == nullptr || indexCount != 6 || texW <= 0 || texH <= 0) return false;
  for (int i = 0; i < 6; ++i)
    if (indices[i] < 0 || indices[i] >= 4) return false;
  // The two corners both triangles use are the diagonal; a is one of them,
  // b and d the corners beside it, c the far one.
  int uses[4] = {0, 0, 0, 0};
  for (int t = 0; t < 2; ++t) {
    const int* tri = indices + 3 * t;
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[2] == tri[0]) return false;
    for (int k = 0; k < 3; ++k) uses[tri[k]] |= 1 << t;
  }
  int shared[2], single[2], ns = 0, nn = 0;
  for (int i = 0; i < 4; ++i) {
    if (uses[i] == 3) {
      if (ns == 2) return false;
      shared[ns++] = i;
    } else if (uses[i] != 0) {
      if (nn == 2) return false;
      single[nn++] = i;
    }
  }
  if (ns != 2 || nn != 2) return false;
  const SDL_Vertex &a = v[shared[0]], &c = v[shared[1]], &b = v[single[0]], &d = v[single[1]];
  auto sameColour = [](const SDL_Color& x, const SDL_Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  if (!sameColour(a.color, b.color) || !sameColour(a.color, c.color) ||
      !sameColour(a.color, d.color))
    return false;
  const float reach = std::abs(b.position.x - a.position.x) +
                      std::abs(b.position.y - a.position.y) +
                      std::abs(d.position.x - a.position.x) + std::abs(d.position.y - a.position.y);
  const float hair = 1e-4f * std::max(reach, 1.0f);
  // A parallelogram in the output and in the picture...
  if (std::abs(b.position.x + d.position.x - a.position.x - c.position.x) > hair ||
      std::abs(b.position.y + d.position.y - a.position.y - c.position.y) > hair ||
      std::abs(b.tex_coord.x + d.tex_coord.x - a.tex_coord.x - c.tex_coord.x) > 1e-6f ||
      std::abs(b.tex_coord.y + d.tex_coord.y - a.tex_coord.y - c.tex_coord.y) > 1e-6f)
    return false;
  // ...whose picture runs along its sides: going from a to one neighbour
  // only u changes, to the other only v.
  const SDL_Vertex* alongU = &b;
  const SDL_Vertex* alongV = &d;
  if (b.tex_coord.x == a.tex_coord.x) std::swap(alongU, alongV);
  if (alongU->tex_coord.y != a.tex_coord.y || alongV->tex_coord.x != a.tex_coord.x ||
      alongU->tex_coord.x == a.tex_coord.x || alongV->tex_coord.y == a.tex_coord.y)
    return false;
  // Whole texels only, or a copy would not show what the triangles do.
  auto whole = [](float t, int& out) {
    out = static_cast<int>(std::lround(t));
    return std::abs(t - static_cast<float>(out)) < 1e-3f;
  };
  int sx0, sx1, sy0, sy1;
  if (!whole(std::min(a.tex_coord.x, alongU->tex_coord.x) * static_cast<float>(texW), sx0) ||
      !whole(std::max(a.tex_coord.x, alongU->tex_coord.x) * static_cast<float>(texW), sx1) ||
      !whole(std::min(a.tex_coord.y, alongV->tex_coord.y) * static_cast<float>(texH), sy0) ||
      !whole(std::max(a.tex_coord.y, alongV->tex_coord.y) * static_cast<float>(texH), sy1))
    return false;
  if (sx0 < 0 || sy0 < 0 || sx1 > texW || sy1 > texH || sx1 <= sx0 || sy1 <= sy0) return false;
  // The picture's own axes on screen: U towards larger u, V towards larger v.
  float Ux = alongU->position.x - a.position.x, Uy = alongU->position.y - a.position.y;
  float Vx = alongV->position.x - a.position.x, Vy = alongV->position.y - a.position.y;
  if (alongU->tex_coord.x < a.tex_coord.x) Ux = -Ux, Uy = -Uy;
  if (alongV->tex_coord.y < a.tex_coord.y) Vx = -Vx, Vy = -Vy;
  const float w = std::hypot(Ux, Uy), h = std::hypot(Vx, Vy);
  if (!(w > 0.0f) || !(h > 0.0f)) return false;
  if (std::abs(Ux * Vx + Uy * Vy) > 1e-4f * w * h) return false;  // sheared
  copy.src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
  copy.color = a.color;
  // SDL flips first, then turns: a mirror image is the picture flipped
  // upside down and turned.
  copy.flip = Ux * Vy - Uy * Vx < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  const float tiny = 1e-4f * w;
  if (std::abs(Uy) <= tiny || std::abs(Ux) <= tiny) {
    if (std::abs(Uy) <= tiny) {
      copy.quarter = Ux > 0 ? 0 : 2;
    } else {
      copy.quarter = Uy > 0 ? 1 : 3;
    }
    if (copy.quarter == 2 && copy.flip == SDL_FLIP_VERTICAL) {
      copy.quarter = 0;  // the same as a mirror left to right
      copy.flip = SDL_FLIP_HORIZONTAL;
    }
    copy.left = std::min({a.position.x, b.position.x, c.position.x, d.position.x});
    copy.right = std::max({a.position.x, b.position.x, c.position.x, d.position.x});
    copy.top = std::min({a.position.y, b.position.y, c.position.y, d.position.y});
    copy.bottom = std::max({a.position.y, b.position.y, c.position.y, d.position.y});
    return true;
  }
  copy.quarter = -1;
  copy.middle =
      SDL_FPoint{(a.position.x + c.position.x) * 0.5f, (a.position.y + c.position.y) * 0.5f};
  copy.width = w;
  copy.height = h;
  copy.degrees = std::atan2(static_cast<double>(Uy), static_cast<double>(Ux)) *
                 (180.0 / 3.14159265358979323846);
  return true;
}

// SDL stretches and turns a copy as a whole, in pictures of its full size,
// even where most of it lies outside the output: a picture zoomed far past
// the screen is left to the triangles, which draw only what shows.
bool fitsACopy(const RectCopy& copy, int outW, int outH) {
  const double w = copy.quarter >= 0 ? copy.right - copy.left : copy.width;
  const double h = copy.quarter >= 0 ? copy.bottom - copy.top : copy.height;
  const double limit = 4.0 * std::max(outW, 1) * std::max(outH, 1);
  return w <= 16384.0 && h <= 16384.0 && w * h <= limit;
}

}  // namespace detail

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, Size designSize)
    : renderer_(renderer),
      surface_(surface),
      designSize_(designSize),
      alive_(std::make_shared<int>(0)) {
  SDL_RendererInfo info;
  software_ = surface != nullptr || (SDL_GetRendererInfo(renderer, &info) == 0 &&
                                     (info.flags & SDL_RENDERER_SOFTWARE) != 0);
  updateOutputSize();
}

SdlRenderer::~SdlRenderer() {
  alive_.reset();
  SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int width, int height, Size designSize) {
  if (width <= 0 || height <= 0) {
    log("SdlRenderer: bad picture size %d x %d", width, height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    log("SdlRenderer: cannot make a %d x %d picture: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    log("SdlRenderer: no software renderer: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface, designSize));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, Size designSize,
                                                          bool vsync) {
  if (window == nullptr) return nullptr;
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) {
    log("SdlRenderer: no accelerated renderer (%s), drawing in software", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    log("SdlRenderer: no renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, designSize));
}

std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) return "unknown";
  return info.name;
}

void SdlRenderer::updateOutputSize() {
  if (SDL_GetRendererOutputSize(renderer_, &outW_, &outH_) != 0) {
    outW_ = surface_ ? surface_->w : 0;
    outH_ = surface_ ? surface_->h : 0;
  }
  area_ = Rect(0.0f, 0.0f, static_cast<float>(outW_), static_cast<float>(outH_));
  clipPixels_ = area_;
}

void SdlRenderer::beginFrame(Color4B clear) {
  updateOutputSize();
  drawCalls_ = 0;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  // Done by the first draw that does not cover everything, or at the end.
  clear_ = clear;
  clearPending_ = true;
  if (!keepShape_) return;
  // Whole pixels, so that the bars on either side differ by one at most.
  const Rect fit = fitKeepingShape(area_.size, designSize_);
  const SDL_Rect pixels{static_cast<int>(std::lround(fit.minX())),
                        static_cast<int>(std::lround(fit.minY())),
                        static_cast<int>(std::lround(fit.size.width)),
                        static_cast<int>(std::lround(fit.size.height))};
  area_ = Rect(static_cast<float>(pixels.x), static_cast<float>(pixels.y),
               static_cast<float>(pixels.w), static_cast<float>(pixels.h));
  SDL_RenderSetViewport(renderer_, &pixels);
  clipPixels_ = Rect(0.0f, 0.0f, area_.size.width, area_.size.height);
}

void SdlRenderer::clearIfPending() const {
  if (!clearPending_) return;
  clearPending_ = false;
  // A clear fills the whole output, whatever the viewport and the clip.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
  clearIfPending();
  if (surface_ == nullptr) {
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderFlush(renderer_);
  }
}

Image SdlRenderer::readPixels() const {
  Image image;
  clearIfPending();
  SDL_RenderFlush(renderer_);
  image.width = outW_;
  image.height = outH_;
  image.rgba.assign(static_cast<std::size_t>(outW_) * static_cast<std::size_t>(outH_) * 4u, 0);
  if (outW_ <= 0 || outH_ <= 0) return image;
  if (surface_ != nullptr) {
    SDL_LockSurface(surface_);
    const auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
    const std::size_t row = static_cast<std::size_t>(outW_) * 4u;
    for (int y = 0; y < outH_; ++y) {
      std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * row,
                  src + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch),
                  row);
    }
    SDL_UnlockSurface(surface_);
  } else {
    // SDL reads "the whole viewport" for a null rectangle: the whole output
    // is asked for, bars and all, as the screen shows it.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    SDL_RenderSetViewport(renderer_, nullptr);
    const SDL_Rect whole{0, 0, outW_, outH_};
    if (SDL_RenderReadPixels(renderer_, &whole, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             outW_ * 4) != 0) {
      log("SdlRenderer: cannot read the frame back: %s", SDL_GetError());
    }
    SDL_RenderSetViewport(renderer_, &viewport);
  }
  return image;
}

SDL_Texture* SdlRenderer::textureFor(const Texture& texture) {
  auto* data = dynamic_cast<detail::SdlTextureData*>(texture.backendData(this));
  if (data != nullptr && !data->rendererAlive.expired() && data->rendererAlive.lock() == alive_) {
    return data->texture;
  }
  if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
  SDL_Texture* uploaded =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                        texture.width(), texture.height());
  if (uploaded == nullptr) {
    log("SdlRenderer: cannot upload \"%s\" (%d x %d): %s", texture.name().c_str(), texture.width(),
        texture.height(), SDL_GetError());
    // Remember the failure as an empty entry so the log is not flooded each frame.
    texture.setBackendData(this, std::make_unique<detail::SdlTextureData>(nullptr, alive_));
    return nullptr;
  }
  SDL_UpdateTexture(uploaded, nullptr, texture.pixels().data(), texture.width() * 4);
  SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
  texture.setBackendData(this, std::make_unique<detail::SdlTextureData>(
                                   uploaded, alive_, detail::isOpaque(texture.pixels())));
  return uploaded;
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount, BlendMode blend) {
  if (vertices == nullptr || vertexCount <= 0) return;
  if (!clips_.empty() && clips_.back().isEmpty()) return;
  // Nothing at alpha 0 changes a pixel (see Renderer::drawQuad).
  if (std::all_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.color.a == 0; }))
    return;
  SDL_Texture* sdlTexture = nullptr;
  bool solid = false;
  if (texture != nullptr) {
    sdlTexture = textureFor(*texture);
    if (sdlTexture == nullptr) return;
    const auto* data = static_cast<const detail::SdlTextureData*>(texture->backendData(this));
    solid = blend == BlendMode::Alpha && data->opaque &&
            std::all_of(vertices, vertices + vertexCount,
                        [](const Vertex& v) { return v.color.a == 255; });
    SDL_SetTextureBlendMode(sdlTexture, solid ? SDL_BLENDMODE_NONE : detail::toSdl(blend));
  }

  const float sx = designSize_.width > 0.0f ? area_.size.width / designSize_.width : 1.0f;
  const float sy = designSize_.height > 0.0f ? area_.size.height / designSize_.height : 1.0f;
  const float top = designSize_.height;
  scratch_.resize(sizeof(SDL_Vertex) * static_cast<std::size_t>(vertexCount));
  auto* out = reinterpret_cast<SDL_Vertex*>(scratch_.data());
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    out[i].position = SDL_FPoint{v.position.x * sx, (top - v.position.y) * sy};
    out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
    out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
  }
  if (detail::coversNoPixel(out, vertexCount, clipPixels_)) return;
  if (clearPending_) {
    // Opaque over the whole output, no bar and no clip left showing: the
    // clear would be painted over pixel for pixel.
    const bool wholeOutput = clips_.empty() && area_.minX() == 0.0f && area_.minY() == 0.0f &&
                             area_.size.width == static_cast<float>(outW_) &&
                             area_.size.height == static_cast<float>(outH_);
    if (solid && wholeOutput &&
        detail::coversWholly(out, vertexCount, indices, indexCount, area_.size.width,
                             area_.size.height)) {
      clearPending_ = false;
    } else {
      clearIfPending();
    }
  }
  // After the clear, which sets its own. Solid colour needs no blending,
  // which a software rasterizer draws much faster (whole tiles at a time).
  if (sdlTexture == nullptr) {
    const bool opaque = blend == BlendMode::Alpha &&
                        std::all_of(vertices, vertices + vertexCount,
                                    [](const Vertex& v) { return v.color.a == 255; });
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : detail::toSdl(blend));
  }
  ++drawCalls_;
  if (isSoftware()) {
    detail::RectCopy copy;
    if (sdlTexture != nullptr &&
        detail::asRectCopy(out, vertexCount, indices, indexCount, texture->width(),
                           texture->height(), copy) &&
        detail::fitsACopy(copy, outW_, outH_)) {
      drawCopy(sdlTexture, copy, blend);
      return;
    }
    // Eight halvings take a 4096-pixel triangle below the limit.
    constexpr int kMaxDepth = 8;
    split_.clear();
    const int corners = indices ? indexCount : vertexCount;
    for (int i = 0; i + 2 < corners; i += 3) {
      const int i0 = indices ? indices[i] : i;
      const int i1 = indices ? indices[i + 1] : i + 1;
      const int i2 = indices ? indices[i + 2] : i + 2;
      if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
        continue;
      detail::subdivide(out[i0], out[i1], out[i2], kMaxDepth, split_);
    }
    // SDL's software path redraws two consecutive triangles that form an
    // axis-aligned rectangle as a rectangle copy, which maps a picture turned
    // by exactly 90 or 270 degrees wrongly (shards). One triangle per call
    // never pairs up; only such turned pictures pay for the extra calls.
    if (sdlTexture != nullptr && detail::hasQuarterTurnedMapping(split_)) {
      drawCalls_ += static_cast<int>(split_.size() / 3) - 1;
      for (std::size_t i = 0; i + 2 < split_.size(); i += 3) {
        SDL_RenderGeometry(renderer_, sdlTexture, split_.data() + i, 3, nullptr, 0);
      }
      return;
    }
    SDL_RenderGeometry(renderer_, sdlTexture, split_.data(), static_cast<int>(split_.size()),
                       nullptr, 0);
    return;
  }
  SDL_RenderGeometry(renderer_, sdlTexture, out, vertexCount, indices, indices ? indexCount : 0);
}

void SdlRenderer::drawCopy(SDL_Texture* texture, const detail::RectCopy& copy, BlendMode blend) {
  SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
  SDL_SetTextureAlphaMod(texture, copy.color.a);
  if (copy.quarter >= 0) {
    // Whole pixels, rounded at each edge (SDL would truncate the corner and
    // the size apart), so that pictures laid side by side still meet.
    const int x0 = static_cast<int>(std::lround(copy.left));
    const int y0 = static_cast<int>(std::lround(copy.top));
    const int x1 = static_cast<int>(std::lround(copy.right));
    const int y1 = static_cast<int>(std::lround(copy.bottom));
    const bool across = copy.quarter % 2 == 1;
    const int w = across ? y1 - y0 : x1 - x0;  // the picture's own width and height
    const int h = across ? x1 - x0 : y1 - y0;
    if (w > 0 && h > 0 && copy.quarter == 0 && copy.flip == SDL_FLIP_NONE) {
      const SDL_Rect dst{x0, y0, w, h};
      SDL_RenderCopy(renderer_, texture, &copy.src, &dst);
    } else if (w > 0 && h > 0) {
      // SDL turns about `centre` and puts the turned picture's corner where
      // its pixel centres fall, rounded down: with a centre on whole pixels
      // they fall on half pixels, so the corner is exact, and known here.
      const int cx = w / 2, cy = h / 2;
      int cornerX = 0, cornerY = 0;
      if (copy.quarter == 1) cornerX = cx + cy - h, cornerY = cy - cx;
      if (copy.quarter == 2) cornerX = 2 * cx - w, cornerY = 2 * cy - h;
      if (copy.quarter == 3) cornerX = cx - cy, cornerY = cx + cy - w;
      const SDL_Rect dst{x0 - cornerX, y0 - cornerY, w, h};
      const SDL_Point centre{cx, cy};
      SDL_RenderCopyEx(renderer_, texture, &copy.src, &dst, 90.0 * copy.quarter, &centre,
                       static_cast<SDL_RendererFlip>(copy.flip));
    }
  } else {
    // Turned: the corners the turn leaves around the picture are blended
    // away, even for an opaque picture that would otherwise be copied over.
    SDL_SetTextureBlendMode(texture, detail::toSdl(blend));
    const int w = static_cast<int>(std::lround(copy.width));
    const int h = static_cast<int>(std::lround(copy.height));
    if (w > 0 && h > 0) {
      const SDL_Rect dst{
          static_cast<int>(std::lround(copy.middle.x - static_cast<float>(w) * 0.5f)),
          static_cast<int>(std::lround(copy.middle.y - static_cast<float>(h) * 0.5f)), w, h};
      SDL_RenderCopyEx(renderer_, texture, &copy.src, &dst, copy.degrees, nullptr,
                       static_cast<SDL_RendererFlip>(copy.flip));
    }
  }
  // The copy took the colour along; triangles carry their own.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
}

float SdlRenderer::pixelScale() const {
  if (designSize_.width <= 0.0f || designSize_.height <= 0.0f) return 1.0f;
  return std::max(area_.size.width / designSize_.width, area_.size.height / designSize_.height);
}

void SdlRenderer::pushClip(const Rect& designRect) {
  clips_.push_back(clips_.empty() ? designRect : clips_.back().intersection(designRect));
  applyClip();
}

void SdlRenderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderer::applyClip() {
  const Rect whole(0.0f, 0.0f, area_.size.width, area_.size.height);
  if (clips_.empty()) {
    clipPixels_ = whole;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  if (r.isEmpty()) return;  // drawTriangles draws nothing while the clip is empty
  const float sx = designSize_.width > 0.0f ? area_.size.width / designSize_.width : 1.0f;
  const float sy = designSize_.height > 0.0f ? area_.size.height / designSize_.height : 1.0f;
  const int x0 = static_cast<int>(std::lround(r.minX() * sx));
  const int x1 = static_cast<int>(std::lround(r.maxX() * sx));
  const int y0 = static_cast<int>(std::lround((designSize_.height - r.maxY()) * sy));
  const int y1 = static_cast<int>(std::lround((designSize_.height - r.minY()) * sy));
  SDL_Rect pixels{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &pixels);
  clipPixels_ =
      whole.intersection(Rect(static_cast<float>(pixels.x), static_cast<float>(pixels.y),
                              static_cast<float>(pixels.w), static_cast<float>(pixels.h)));
}

}  // namespace engine
