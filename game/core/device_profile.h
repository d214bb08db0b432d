// Classifies the device by its frame size in pixels, before the design size
// is fixed. Only ever sets flags; sizes not listed set nothing.
#pragma once

#include <string_view>

namespace zeffolo {

struct DeviceClass {
  bool isIphone = false;
  bool isIphone5 = false;
  int I5_Width = 0;
  int I5_Height = 0;
};

DeviceClass classifyDevice(int width, int height);

// Sets the device globals from a classification (never clears one).
void applyDeviceClass(const DeviceClass& device);

// The language id of a device language code: its 0-based position in the
// game's language table (exact, case-sensitive), 13 ("en") for any other.
int languageIdForCode(std::string_view code);

// The table itself, 55 entries, in order.
const std::string_view* languageCodes();
inline constexpr int kLanguageCount = 55;
inline constexpr int kDefaultLanguageId = 13;

}  // namespace zeffolo
