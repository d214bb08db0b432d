/*
 * Sorts devices by frame size and turns language codes into ids. classifyDevice() only returns its
 * findings; applyDeviceClass() then copies them into the globals, so a size can be classified
 * without changing any state.
 */
#include "game/core/device_profile.h"

#include <array>
#include <utility>

#include "game/core/globals.h"

namespace zeffolo {
namespace {

using FrameSize = std::pair<int, int>;

template <std::size_t N>
bool isOneOf(const std::array<FrameSize, N>& sizes, int w, int h) {
  for (const auto& s : sizes) {
    if (s.first == w && s.second == h) return true;
  }
  return false;
}

constexpr std::array<FrameSize, 2> kSmallLandscape{{{480, 320}, {960, 640}}};
constexpr std::array<FrameSize, 4> kWideLandscape{
    {{568, 320}, {1136, 640}, {1334, 750}, {2208, 1242}}};
constexpr std::array<FrameSize, 2> kSmallPortrait{{{320, 480}, {640, 960}}};
constexpr std::array<FrameSize, 4> kTallPortrait{
    {{320, 568}, {640, 1136}, {750, 1334}, {1242, 2208}}};

// Three entries begin with a blank, so no device code ever equals them; the
// table is kept as it is because the language list's rows follow it.
constexpr std::array<std::string_view, kLanguageCount> kLanguageCodes{
    "ad", "af", "ar", "be",  "bg", "bn", "bs", "ca",  "cs",  "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa",  "fi", "fr", "he", "hi",  " hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", " lv", "mk", "mr", "nl", "no",  "pa",  "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr",  "sv", "ta", "te", " th", "tr",  "uk", "ur", "vi", "zh"};

}  // namespace

DeviceClass classifyDevice(int w, int h) {
  DeviceClass d;
  // A square frame fails this test and is handled as portrait.
  if (w > h) {
    if (isOneOf(kSmallLandscape, w, h)) {
      d.isIphone = true;
    } else if (isOneOf(kWideLandscape, w, h)) {
      d.isIphone5 = true;
      d.I5_Width = 44;
    }
    return d;
  }
  if (isOneOf(kSmallPortrait, w, h)) {
    d.isIphone = true;
  } else if (isOneOf(kTallPortrait, w, h)) {
    d.isIphone5 = true;
    d.I5_Height = 44;
  } else if (w <= 1000 && h <= 1000) {
    // Unlisted portrait frames count as small when both sides are at most 1000: 480 x 800 does,
    // 720 x 1280 does not. Landscape has no such fallback, so 800 x 480 sets nothing.
    d.isIphone = true;
  }
  return d;
}

void applyDeviceClass(const DeviceClass& d) {
  if (d.isIphone) isIphone = true;
  if (d.isIphone5) isIphone5 = true;
  // Zero means no inset was found, so the global keeps its earlier value.
  if (d.I5_Width != 0) I5_Width = d.I5_Width;
  if (d.I5_Height != 0) I5_Height = d.I5_Height;
}

int languageIdForCode(std::string_view code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    // The whole code must match: "fr" gives 19, while "EN" or "en-US" falls through to the default
    // 13.
    if (kLanguageCodes[static_cast<std::size_t>(i)] == code) return i;
  }
  return kDefaultLanguageId;
}

const std::string_view* languageCodes() {
  // The table is static, so the pointer stays valid; it has no end marker, so callers must stop at
  // kLanguageCount.
  return kLanguageCodes.data();
}

}  // namespace zeffolo
