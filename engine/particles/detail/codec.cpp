/*
 * Turns embedded picture data into raw bytes in separate steps: base64 text to bytes, a look at
 * the first two bytes for a compression header, and inflation under an output limit. The functions
 * share no state but a constant lookup table. Both decoders report failure as nullopt and never
 * hand back partial output.
 */
#include "engine/particles/detail/codec.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace engine::detail {

namespace {

// Gives each byte its 6-bit value, or -1 outside the alphabet: 'A' is 0, 'a' is 26, '/' is 63.
constexpr std::array<std::int8_t, 256> makeBase64Table() {
  std::array<std::int8_t, 256> t{};
  for (auto& v : t) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}

constexpr auto kBase64 = makeBase64Table();

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t symbols = 0;
  std::size_t padding = 0;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    // Data after padding is not base64.
    if (padding > 0) return std::nullopt;
    std::int8_t v = kBase64[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // Old bits shift out at the top of acc, and at most 6 are pending before a symbol, so the 8
    // taken below are intact. "TWFu" gives 19, 22, 5, 46 and the bytes 77, 97, 110.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    ++symbols;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFFu));
    }
  }
  // One symbol left over carries fewer than 8 bits: no byte can end there.
  if (symbols % 4 == 1 || padding > 2) return std::nullopt;
  return out;
}

bool looksCompressed(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return false;
  if (data[0] == 0x1F && data[1] == 0x8B) return true;  // gzip
  // zlib: deflate method, and the header check value divides by 31.
  return (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
}

std::optional<std::vector<std::uint8_t>> inflateBytes(const std::uint8_t* data, std::size_t size,
                                                      std::size_t maxOutput) {
  // avail_in is a uInt, so the cast below would cut off a larger size.
  if (size > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream zs{};
  // 15 + 32: a 32 KiB window, and detect gzip or zlib headers automatically.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 16384> chunk{};
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = chunk.data();
    zs.avail_out = static_cast<uInt>(chunk.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    std::size_t produced = chunk.size() - zs.avail_out;
    // Checked before the insert, so out never exceeds maxOutput. Leaving by break still reaches
    // inflateEnd, which frees zlib's state.
    if (out.size() + produced > maxOutput) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
    // No progress with input left means a truncated stream.
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
      rc = Z_DATA_ERROR;
      break;
    }
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace engine::detail
