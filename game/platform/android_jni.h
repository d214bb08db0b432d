// What the Java side's bridge class AndroidJNI (com/tovimek/zeffologame/
// AndroidJNI) asks of the game. The JNI entry points in
// jni_entry_android_jni.cpp forward here; tests call these directly.
//
// The Java side may call from any thread. ScaleMyView only hands its value
// to VerticalScale, which takes it from any thread; the other callbacks that
// touch the store or show a message box post that work to the main thread
// (postToMainThread), so the store is only ever written from there.
#pragma once

#include <optional>
#include <string_view>

namespace zeffolo {

class AndroidJNI {
 public:
  AndroidJNI() = delete;

  // A whole decimal number n (optional sign, blanks around it) hands n + 1
  // percent to VerticalScale (the screens follow next frame) and logs
  // "%d View Scale". Any other text leaves the scale as it is and is logged.
  static void ScaleMyView(std::string_view text);
  // On the main thread, next frame: the message box "AdColony ad Available"
  // and "isAdColonyAdAvailable" = true, flushed.
  static void isAdColonyAdAvailable();
  // The same with "AdColony Video Compelte" and false.
  static void AdColonyVideoShown();
  // Logs "Sharing Done".
  static void saveShareCallback();

  // The number ScaleMyView accepts, if the text is one.
  static std::optional<int> parseWholeNumber(std::string_view text);
};

}  // namespace zeffolo
