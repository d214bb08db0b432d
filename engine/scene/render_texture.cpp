/*
 * Draws node subtrees into a software renderer and turns the result into a picture that can be
 * placed in the tree or saved as PNG. begin() clears the target, visitNode() adds to it, and end()
 * reads the pixels back, divides out the alpha and wraps them in a new texture. Drawing does not
 * show in draw(), texture() or image() until end() has run.
 */
#include "engine/scene/render_texture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"

namespace engine {

namespace {
// Beyond this a single picture costs more memory than a phone screen ever needs.
constexpr int kMaxSide = 16384;

// Straight-alpha blending (src·a + dst·(1 − a), alpha src + dst·(1 − src))
// onto a target that starts transparent leaves colour multiplied by alpha
// in the target: the target holds premultiplied pixels, so the clear colour
// goes in premultiplied and the picture comes out divided again.
std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
  // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25855 / 255 = 101, where plain
  // division gives 100.
  return static_cast<std::uint8_t>((static_cast<int>(c) * a + 127) / 255);
}

void unpremultiply(std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const int a = rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      // Alpha 0 has no colour to recover and must not reach the division. A colour above its alpha
      // would overflow the byte, hence the cap: 130 at alpha 128 gives 259, stored as 255.
      const int c = a == 0 ? 0 : (rgba[i + k] * 255 + a / 2) / a;
      rgba[i + k] = static_cast<std::uint8_t>(std::min(c, 255));
    }
  }
}
}  // namespace

RenderTexture::RenderTexture() {
  anchor_ = Vec2(0.5f, 0.5f);
}
RenderTexture::~RenderTexture() = default;

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log("RenderTexture: bad size %d x %d", width, height);
    return nullptr;
  }
  auto rt = makeNode<RenderTexture>();
  if (!rt) return nullptr;
  rt->target_ = SdlRenderer::createSoftware(
      width, height, Size(static_cast<float>(width), static_cast<float>(height)));
  if (!rt->target_) return nullptr;
  rt->width_ = width;
  rt->height_ = height;
  rt->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  // An empty pass, so that texture() and image() hold a transparent picture before anything is
  // drawn.
  rt->begin();
  rt->end();
  return rt;
}

void RenderTexture::begin(Color4B clear) {
  target_->beginFrame(Color4B{premultiply(clear.r, clear.a), premultiply(clear.g, clear.a),
                              premultiply(clear.b, clear.a), clear.a});
  drawing_ = true;
}

void RenderTexture::visitNode(Node& node) {
  // After end() this starts over on a cleared target; call visitNode() repeatedly before end() to
  // combine nodes.
  if (!drawing_) begin();
  node.visit(*target_, AffineTransform::identity());
}

void RenderTexture::end() {
  target_->endFrame();
  drawing_ = false;
  image_ = target_->readPixels();
  unpremultiply(image_.rgba);
  // A new texture each time: whoever kept the previous pointer still has the earlier picture.
  texture_ = std::make_shared<Texture>(image_.width, image_.height, image_.rgba, "render texture");
}

bool RenderTexture::saveToFile(const std::string& fileName) {
  if (drawing_) end();
  namespace fs = std::filesystem;
  const fs::path folder = Files::shared().writablePath();
  const fs::path finalPath = folder / fileName;
  const fs::path temporary = folder / (fileName + ".part");
  if (!image_.savePng(temporary.string())) return false;
  std::error_code ec;
  // Both paths share a folder, so the finished file is renamed, not copied.
  fs::rename(temporary, finalPath, ec);
  if (ec) {
    log("RenderTexture: cannot save \"%s\": %s", finalPath.string().c_str(), ec.message().c_str());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& world) {
  if (!texture_) return;
  renderer.drawQuad(texture_.get(), world, contentSize_, Rect(0, 0, 1, 1),
                    Color4B{color_.r, color_.g, color_.b, opacity_}, BlendMode::Alpha);
}

}  // namespace engine
