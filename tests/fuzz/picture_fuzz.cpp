// Any bytes as a picture file, decoded as the engine decodes the pictures it
// reads (a screen's, an atlas page, a particle's embedded one): a picture
// whose pixels fill its size, or a reason, and never a hang, however the
// bytes are cut or damaged. Run with a -timeout (scripts/fuzz.sh sets one).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/render/texture.h"

// SDL keeps a message buffer for each thread from its first error on, and
// the JPEG decoder sets itself up on first use: both happen here, once,
// rather than in the first input, where they would look like a leak.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogSink([](std::string_view) {});
  const std::uint8_t notQuiteJpeg[] = {0xff, 0xd8, 0xff, 0xe0, 0x00};
  (void)engine::Texture::fromEncoded(notQuiteJpeg, sizeof notQuiteJpeg, "warm-up.jpg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto texture = engine::Texture::fromEncoded(data, size, "fuzz.png", &why);
  if (texture) {
    const auto w = static_cast<std::size_t>(texture->width());
    const auto h = static_cast<std::size_t>(texture->height());
    if (w == 0 || h == 0 || texture->pixels().size() != w * h * 4u) __builtin_trap();
  } else if (why.empty()) {
    __builtin_trap();  // a refusal must say why
  }
  return 0;
}
