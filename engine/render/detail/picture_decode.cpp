#include "engine/render/detail/picture_decode.h"

#include <png.h>
#if defined(ZEFFOLO_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <utility>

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


#if defined(ZEFFOLO_HAVE_LIBDEFLATE)
// The common case, a clean 8-bit PNG that is not interlaced, inflated in one
// call by libdeflate (some three times zlib's speed) and unfiltered here.
// Anything else, and anything at all out of the ordinary (a bad checksum, a
// chunk out of place, a stream of the wrong length), goes to libpng, whose
// answer is then the one given: this path only ever gives libpng's pixels.
namespace fast {

std::uint32_t word(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

struct Decompressor {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  ~Decompressor() {
    if (d != nullptr) libdeflate_free_decompressor(d);
  }
};

inline std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

// One row of `n` bytes, `bpp` bytes a pixel, from its filtered bytes into
// `out`, over the row above (`prior`, or null for the first row).
bool unfilter(std::uint8_t type, const std::uint8_t* in, const std::uint8_t* prior,
              std::uint8_t* out, std::size_t n, std::size_t bpp) {
  switch (type) {
    case 0:
      std::memcpy(out, in, n);
      return true;
    case 1:
      for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + (i >= bpp ? out[i - bpp] : 0));
      return true;
    case 2:
      for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + (prior ? prior[i] : 0));
      return true;
    case 3:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? out[i - bpp] : 0;
        const int up = prior ? prior[i] : 0;
        out[i] = static_cast<std::uint8_t>(in[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < n; ++i) {
        const int left = i >= bpp ? out[i - bpp] : 0;
        const int up = prior ? prior[i] : 0;
        const int corner = (i >= bpp && prior) ? prior[i - bpp] : 0;
        out[i] = static_cast<std::uint8_t>(in[i] + paeth(left, up, corner));
      }
      return true;
    default:
      return false;
  }
}

// True with the pixels in `out`; false when libpng should decide.
bool decode(const std::uint8_t* data, std::size_t size, DecodedPng& out) {
  if (size < 8 + 25) return false;
  std::size_t at = 8;
  if (word(data + at) != 13 || std::memcmp(data + at + 4, "IHDR", 4) != 0) return false;
  const std::uint8_t* ihdr = data + at + 8;
  const std::uint32_t width = word(ihdr);
  const std::uint32_t height = word(ihdr + 4);
  const int depth = ihdr[8];
  const int colour = ihdr[9];
  if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] != 0) return false;  // interlaced, or odd
  if (depth != 8 || !(colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6))
    return false;
  if (width == 0 || height == 0 || width > kMostPictureSide || height > kMostPictureSide ||
      static_cast<std::uint64_t>(width) * height > kMostPicturePixels)
    return false;

  if (libdeflate_crc32(0, data + at + 4, 17) != word(data + at + 21)) return false;
  at += 25;
  // The chunks: every checksum right, the IDATs in one run, IEND last.
  std::vector<std::pair<std::size_t, std::size_t>> idat;  // offset, length
  std::uint8_t palette[256][4];
  for (auto& entry : palette) entry[0] = entry[1] = entry[2] = 0, entry[3] = 255;
  bool havePalette = false;
  bool haveTrns = false;
  bool idatDone = false;
  bool ended = false;
  while (!ended) {
    if (size - at < 12) return false;
    const std::uint32_t length = word(data + at);
    if (length > size - at - 12) return false;
    const std::uint8_t* type = data + at + 4;
    const std::uint8_t* body = type + 4;
    if (libdeflate_crc32(0, type, length + 4) != word(body + length)) return false;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (idatDone) return false;
      idat.emplace_back(static_cast<std::size_t>(body - data), length);
    } else {
      if (!idat.empty()) idatDone = true;
      if (std::memcmp(type, "IEND", 4) == 0) {
        ended = true;
      } else if (std::memcmp(type, "PLTE", 4) == 0) {
        if (colour != 3 || havePalette || !idat.empty() || length % 3 != 0 || length == 0 ||
            length > 768)
          return false;
        for (std::uint32_t i = 0; i < length / 3; ++i) {
          palette[i][0] = body[3 * i];
          palette[i][1] = body[3 * i + 1];
          palette[i][2] = body[3 * i + 2];
        }
        havePalette = true;
      } else if (std::memcmp(type, "tRNS", 4) == 0) {
        // Only a palette's alphas here; a transparent colour goes to libpng.
        if (colour != 3 || !havePalette || haveTrns || !idat.empty() || length > 256) return false;
        for (std::uint32_t i = 0; i < length; ++i) palette[i][3] = body[i];
        haveTrns = true;
      } else if ((type[0] & 0x20) == 0) {
        return false;  // a critical chunk we do not know
      }
    }
    at += 12 + length;
  }
  if (idat.empty() || (colour == 3 && !havePalette)) return false;

  const std::size_t channels = colour == 6 ? 4 : colour == 2 ? 3 : colour == 4 ? 2 : 1;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t filtered = (rowBytes + 1) * height;
  // One zlib stream over the IDATs: joined first unless there is one.
  std::vector<std::uint8_t> joined;
  const std::uint8_t* stream = data + idat.front().first;
  std::size_t streamSize = idat.front().second;
  if (idat.size() > 1) {
    std::size_t total = 0;
    for (const auto& c : idat) total += c.second;
    joined.reserve(total);
    for (const auto& c : idat) joined.insert(joined.end(), data + c.first, data + c.first + c.second);
    stream = joined.data();
    streamSize = joined.size();
  }
  thread_local Decompressor decompressor;
  if (decompressor.d == nullptr) return false;
  std::unique_ptr<std::uint8_t[]> raw(new std::uint8_t[filtered]);
  std::size_t got = 0;
  if (libdeflate_zlib_decompress(decompressor.d, stream, streamSize, raw.get(), filtered, &got) !=
          LIBDEFLATE_SUCCESS ||
      got != filtered)
    return false;

  const std::size_t outRow = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> rgba(outRow * height);
  std::vector<std::uint8_t> rows(colour == 6 ? 0 : 2 * rowBytes);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* in = raw.get() + static_cast<std::size_t>(y) * (rowBytes + 1);
    std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(y) * outRow;
    if (colour == 6) {
      if (!unfilter(in[0], in + 1, y > 0 ? dst - outRow : nullptr, dst, rowBytes, 4)) return false;
      continue;
    }
    std::uint8_t* row = rows.data() + (y % 2) * rowBytes;
    const std::uint8_t* prior = y > 0 ? rows.data() + ((y + 1) % 2) * rowBytes : nullptr;
    if (!unfilter(in[0], in + 1, prior, row, rowBytes, channels)) return false;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = dst + 4 * static_cast<std::size_t>(x);
      switch (colour) {
        case 2:
          p[0] = row[3 * x], p[1] = row[3 * x + 1], p[2] = row[3 * x + 2], p[3] = 255;
          break;
        case 3:
          std::memcpy(p, palette[row[x]], 4);
          break;
        case 4:
          p[0] = p[1] = p[2] = row[2 * x], p[3] = row[2 * x + 1];
          break;
        default:
          p[0] = p[1] = p[2] = row[x], p[3] = 255;
          break;
      }
    }
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgba = std::move(rgba);
  return true;
}

}  // namespace fast
#endif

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
#if defined(ZEFFOLO_HAVE_LIBDEFLATE)
  if (fast::decode(data, size, out)) return out;
  out = DecodedPng{};
#endif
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
