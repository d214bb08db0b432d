// Sound files come from the assets; whatever bytes they hold, the decoder
// must answer with samples or an error, within its length bound.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/detail/sound_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The header's count, where it gives one, is what a decode would give.
  const auto counted =
      engine::detail::framesFromHeader(std::span<const std::uint8_t>(data, size), 44100);
  if (counted && *counted > static_cast<std::size_t>(engine::detail::kMaxDecodedSeconds * 44100))
    __builtin_trap();
  std::string error;
  auto sound =
      engine::detail::decodeSound(std::span<const std::uint8_t>(data, size), {44100, 2}, error);
  if (sound) {
    if (sound->samples.empty() || sound->samples.size() % 2 != 0) __builtin_trap();
    if (sound->seconds() > engine::detail::kMaxDecodedSeconds + 1.0) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
