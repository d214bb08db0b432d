// Byte codecs behind the property-list reader and the particle loader.
// Private to engine/particles: no public header includes this one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::detail {

// Standard base64 (RFC 4648 alphabet). Whitespace anywhere is skipped, as
// property-list data wraps its lines; '=' padding is optional. Nothing when
// a character is outside the alphabet or the length cannot be base64.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

// True when the bytes start with the gzip or zlib magic.
bool looksCompressed(const std::uint8_t* data, std::size_t size);

// Inflates a gzip or zlib stream. Nothing when it is broken or would grow
// beyond `maxOutput` bytes (a guard against a tiny file that unpacks to
// gigabytes).
std::optional<std::vector<std::uint8_t>> inflateBytes(const std::uint8_t* data, std::size_t size,
                                                      std::size_t maxOutput);

}  // namespace engine::detail
