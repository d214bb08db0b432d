// Property lists come from asset files; whatever bytes they hold, the reader
// must answer with a value or an error, and the accessors must stay safe.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/particles/plist.h"

namespace {

std::size_t walk(const engine::PlistValue& v, int depth) {
  std::size_t n = 1;
  if (depth > 300) return n;
  for (const auto& item : v.items()) n += walk(item, depth + 1);
  for (const auto& key : v.keys()) n += walk(v[key], depth + 1);
  n += v.asString().size() + v.asData().size() + v.asDate().size();
  n += static_cast<std::size_t>(v.asInteger() & 1) + (v.asBool() ? 1 : 0);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::PlistResult r = engine::readPlist(text, "fuzz.plist");
  if (r.ok()) walk(r.value, 0);
  if (!r.ok() && !r.value.isNone()) __builtin_trap();
  return 0;
}
