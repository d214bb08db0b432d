#include "game/platform/android_jni.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/message_box.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/platform/main_thread.h"

namespace zeffolo {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

void storeAdAvailable(bool available, const char* message) {
  postToMainThread([available, message] {
    engine::showMessageBox(message, message);
    auto& store = engine::SettingsStore::shared();
    store.setBoolForKey(keys::isAdColonyAdAvailable.name, available);
    store.flush();
  });
}

}  // namespace

std::optional<int> AndroidJNI::parseWholeNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but no plus.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

float AndroidJNI::clampedScale(float pixels) {
  // The Java side sends a banner's share of the height; a value outside what
  // any banner leaves would collapse the screens or blow them up.
  if (pixels == 0.0f) return 100.0f;
  const float magnitude = std::clamp(std::fabs(pixels), 25.0f, 100.0f);
  return pixels < 0.0f ? -magnitude : magnitude;
}

void AndroidJNI::ScaleMyView(std::string_view text) {
  auto n = parseWholeNumber(text);
  if (!n) {
    // Reading such text as 0 would shrink every screen to 1 % of its height.
    // The text comes from outside: a long one is cut in the log.
    constexpr std::size_t kLongestLogged = 100;
    const std::string_view shown = text.substr(0, kLongestLogged);
    engine::log("ScaleMyView: \"%.*s%s\" is not a whole number; the scale stays at %g",
                static_cast<int>(shown.size()), shown.data(),
                text.size() > kLongestLogged ? "..." : "", static_cast<double>(ScalePixels.load()));
    return;
  }
  const float asSent = static_cast<float>(static_cast<double>(*n) + 1.0);
  const float pixels = clampedScale(asSent);
  // The value first, then the flag: a screen that sees the flag sees the value.
  ScalePixels.store(pixels);
  IsScaleWithAnimation.store(true);
  engine::log("%d View Scale", *n);
  if (pixels != asSent) {
    engine::log("ScaleMyView: a scale of %g %% is outside 25 to 100; using %g",
                static_cast<double>(asSent), static_cast<double>(pixels));
  }
}

void AndroidJNI::isAdColonyAdAvailable() {
  storeAdAvailable(true, "AdColony ad Available");
}

void AndroidJNI::AdColonyVideoShown() {
  storeAdAvailable(false, "AdColony Video Compelte");
}

void AndroidJNI::saveShareCallback() {
  engine::log("Sharing Done");
}

}  // namespace zeffolo
