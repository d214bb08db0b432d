#include "engine/render/detail/picture_decode.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace engine::detail {

namespace {

// What libpng's callbacks work on. It lives outside the frame that calls
// setjmp, so nothing with a destructor is skipped by libpng's longjmp.
struct Source {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  DecodedPng* out = nullptr;
  std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep into, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (count > source->size - source->at) png_error(png, "the file ends early");
  std::memcpy(into, source->data + source->at, count);
  source->at += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* source = static_cast<Source*>(png_get_error_ptr(png));
  if (source->out->error.empty()) source->out->error = message != nullptr ? message : "error";
  png_longjmp(png, 1);
}

// A damaged ancillary chunk is skipped and the picture still decodes; a
// fault that matters comes through onError.
void onWarning(png_structp, png_const_charp) {}

// Inflating expands at most some 1032 times; a header that asks for more
// pixels than its bytes could hold is refused before the buffer is made.
constexpr std::uint64_t kMostInflation = 1100;
constexpr png_alloc_size_t kLeastChunkLimit = 1u << 20;

// The part that libpng may leave through longjmp: only plain values and
// the state in `source` (which outlives it) are touched here.
bool readInto(png_structp png, png_infop info, Source& source) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &source, readBytes);
  png_set_user_limits(png, kMostPictureSide, kMostPictureSide);
  // Only the header, palette, transparency and pixels matter to us: every
  // other chunk is stepped over unread. libpng would otherwise allocate
  // what a text chunk's length field claims (gigabytes, in a damaged file)
  // before finding the file too short for it.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(source.size, kLeastChunkLimit));
  png_read_info(png, info);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  source.out->width = static_cast<int>(width);
  source.out->height = static_cast<int>(height);
  if (static_cast<std::uint64_t>(width) * height > kMostPicturePixels)
    png_error(png, "the picture is too large");
  const std::uint64_t packed =
      (static_cast<std::uint64_t>(png_get_rowbytes(png, info)) + 1) * height;
  if (packed > static_cast<std::uint64_t>(source.size) * kMostInflation)
    png_error(png, "the file is too short for its picture");

  // The same pixels SDL_image gives, as RGBA8: 16 bits cut to 8, small
  // depths and palettes expanded, a transparent colour turned into alpha,
  // grey made RGB, opaque pictures given a full alpha byte. No gamma.
  if (depth == 16) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t row = static_cast<std::size_t>(width) * 4u;
  if (png_get_rowbytes(png, info) != row) png_error(png, "unexpected pixel layout");

  source.out->rgba.resize(row * height);
  source.rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) source.rows[y] = source.out->rgba.data() + y * row;
  png_read_image(png, source.rows.data());
  // Up to the end marker: a file cut after its pixels, or with a damaged
  // last chunk, is damaged all the same.
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

bool looksLikePng(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

PictureSize pngHeaderSize(const std::uint8_t* data, std::size_t size) {
  // Signature, then the IHDR chunk: length, type, width, height (big-endian).
  if (!looksLikePng(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return {};
  auto word = [data](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
  };
  const std::uint32_t width = word(16);
  const std::uint32_t height = word(20);
  if (width == 0 || height == 0 || width > kMostPictureSide || height > kMostPictureSide ||
      static_cast<std::uint64_t>(width) * height > kMostPicturePixels)
    return {};
  return {static_cast<int>(width), static_cast<int>(height)};
}

bool looksLikeJpeg(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

PictureSize jpegHeaderSize(const std::uint8_t* data, std::size_t size) {
  if (!looksLikeJpeg(data, size)) return {};
  std::size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xff) return {};
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return {};  // end, or the scan: no frame header
    const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
    if (length < 2) return {};
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 &&
                       marker != 0xcc;
    if (frame) {
      if (length < 7 || at + 9 > size) return {};
      return {static_cast<int>((std::uint32_t{data[at + 7]} << 8) | data[at + 8]),
              static_cast<int>((std::uint32_t{data[at + 5]} << 8) | data[at + 6])};
    }
    at += 2 + length;
  }
  return {};
}

DecodedPng decodePng(const std::uint8_t* data, std::size_t size) {
  DecodedPng out;
  if (!looksLikePng(data, size)) {
    out.error = "not a PNG file";
    return out;
  }
  Source source;
  source.data = data;
  source.size = size;
  source.out = &out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    out.error = "out of memory";
  } else if (!readInto(png, info, source)) {
    if (out.error.empty()) out.error = "cannot be decoded";
    out.rgba = {};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace engine::detail
