// Any bytes as atlas text: a result or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool quiet = (engine::setLogSink([](std::string_view) {}), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = engine::Atlas::parse(text, "fuzz.atlas");
  if (result) {
    for (const auto& region : result.value->regions()) {
      if (result.value->findRegion(region.name) == nullptr) __builtin_trap();
    }
  } else if (result.error.empty()) {
    __builtin_trap();  // a failure must say why
  }
  return 0;
}
