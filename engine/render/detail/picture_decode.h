// Picture bytes to RGBA8 pixels: PNG through libpng, reading from memory. A file that
// ends early stops the decoder with an error: libpng is never handed bytes
// that are not in the file (read callbacks that ignore a short read leave it
// re-reading stale chunk headers for ever), and libpng's own messages stay
// here instead of going to stderr, once per chunk it looks at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::detail {

// Sides and pixels beyond these are refused before anything is allocated:
// our largest picture is some 1.3 million pixels.
constexpr std::uint32_t kMostPictureSide = 8192;
constexpr std::uint64_t kMostPicturePixels = 4096ull * 4096ull;

struct DecodedPng {
  // Known as soon as the header is read, even when the rest is not.
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, rows top to bottom; empty on failure
  std::string error;               // why it failed; empty on success
  bool ok() const { return error.empty(); }
};

bool looksLikePng(const std::uint8_t* data, std::size_t size);

// The width and height a PNG's header gives, without decoding it; 0 x 0
// when there is no header or it gives more than the limits above.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize pngHeaderSize(const std::uint8_t* data, std::size_t size);

bool looksLikeJpeg(const std::uint8_t* data, std::size_t size);
// The size a JPEG's frame header gives, read from its markers without
// decoding; 0 x 0 when no frame header comes before the scan (or the end).
PictureSize jpegHeaderSize(const std::uint8_t* data, std::size_t size);

// Any bytes: pixels, or an error saying what is wrong. Time and memory are
// bounded by the size of the bytes and the limits above. Any thread.
DecodedPng decodePng(const std::uint8_t* data, std::size_t size);

}  // namespace engine::detail
