/*
 * Turns calls from the Java side into game state: text becomes a vertical scale, the ad callbacks
 * a stored flag and a message box. Both ad callbacks share one helper that posts its work, while
 * the scale is handed over on the calling thread.
 */
#include "game/platform/android_jni.h"

#include <charconv>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/message_box.h"
#include "engine/storage/settings_store.h"
#include "game/core/settings_keys.h"
#include "game/core/vertical_scale.h"
#include "game/platform/main_thread.h"

namespace zeffolo {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The posted lambda copies the pointer, not the text, so `message` must outlive this call; both
// callers pass string literals.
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
  // from_chars stops at the first character that is no digit, so the check of `end` below refuses
  // "12abc". A number too large for int comes back as an error, and "+-5" fails because its plus
  // was left in place.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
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
                text.size() > kLongestLogged ? "..." : "",
                static_cast<double>(VerticalScale::shared().percent()));
    return;
  }
  // Adding in double keeps the largest int from overflowing; the text "99" hands over 100.
  VerticalScale::shared().receive(static_cast<float>(static_cast<double>(*n) + 1.0));
  engine::log("%d View Scale", *n);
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
