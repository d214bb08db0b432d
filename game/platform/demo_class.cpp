/*
 * Turns the game's requests into static Java calls and leaves a trace of each. Activity, void and
 * one-string methods go through three small wrappers that pair the method with its signature, make
 * the call and then pass the outcome to record. The language query makes and records its call
 * itself, because it needs the returned text. No state is kept between calls, and the wrappers'
 * result matters only to the share request, which falls back on telling the player where the
 * picture is.
 */
#include "game/platform/demo_class.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"
#include "engine/scene/message_box.h"
#include "game/overlays/notice.h"
#include "game/platform/java_classes.h"

namespace zeffolo {
namespace {

constexpr const char* kVoidSignature = "()V";
constexpr const char* kStringArgumentSignature = "(Ljava/lang/String;)V";
constexpr const char* kStringResultSignature = "()Ljava/lang/String;";
constexpr const char* kSharedPictureName = "Image_Save.png";

// Needs the outcome of the call, so it comes after the attempt. A missing argument becomes JSON
// null, which keeps "no argument" apart from an empty string.
void record(const char* classPath, const char* method, const char* signature,
            const std::optional<std::string>& argument, bool called) {
  engine::emitEvent("java", {{"class", classPath},
                             {"method", method},
                             {"signature", signature},
                             {"arg", argument ? nlohmann::json(*argument) : nlohmann::json()},
                             {"called", called}});
}

// Activity-signature methods return the activity; the result is not used.
bool callActivityMethod(const char* method) {
  bool called = engine::JniHelper::callStaticObjectMethod(java::kMainActivity, method,
                                                          java::kActivitySignature);
  record(java::kMainActivity, method, java::kActivitySignature, std::nullopt, called);
  return called;
}

bool callVoid(const char* classPath, const char* method) {
  bool called = engine::JniHelper::callStaticVoidMethod(classPath, method, kVoidSignature);
  record(classPath, method, kVoidSignature, std::nullopt, called);
  return called;
}

bool callWithString(const char* classPath, const char* method, const std::string& argument) {
  bool called = engine::JniHelper::callStaticVoidMethod(classPath, method, kStringArgumentSignature,
                                                        argument);
  record(classPath, method, kStringArgumentSignature, argument, called);
  return called;
}

// "fr_FR.UTF-8" -> "fr"; "C" and "POSIX" name no language.
std::string languageOfLocale(std::string_view locale) {
  // Without a separator find_first_of gives npos and the whole text stays: "fr" gives "fr", while
  // "C.UTF-8" is cut to "C" and so ends up empty.
  std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  if (code == "C" || code == "POSIX") return {};
  return std::string(code);
}

}  // namespace

void demoClass::QELPromotion_ShowMoreButton() {
  callActivityMethod("showMore");
}

void demoClass::QELPromotion_HideMoreButton() {
  callActivityMethod("hideMore");
}

void demoClass::QELPromotion_ShowHomeScreenPopup(bool shown) {
  callActivityMethod(shown ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::setMultiTouchOn(bool on) {
  callVoid(java::kSurfaceView, on ? "multitouchon" : "multitouchoff");
}

void demoClass::ShowFullScreenAd() {
  callVoid(java::kActivityBase, "showInterstitialAd");
}

void demoClass::My_LanguageCodeIs(int languageNumber) {
  callWithString(java::kMainActivity, "call_multilang", std::to_string(languageNumber));
}

void demoClass::Open_Share_Sheet() {
  if (!callWithString(java::kAndroidJNI, "SaveImageAndroidJNI", kSharedPictureName)) {
    // No share sheet will appear; say where the picture is instead.
    auto path = std::filesystem::path(engine::Files::shared().writablePath()) / kSharedPictureName;
    Notice::show("Picture saved", path.string());
    engine::showMessageBox("Picture saved to " + path.string(), "Share");
    engine::log("Picture saved to %s", path.string().c_str());
  }
}

void demoClass::Initialize_AdmobBanner() {}

void demoClass::LoadQELPromotion() {}

void demoClass::ShowExitOffer() {
  engine::log("Open Web View......");
  callActivityMethod("getInstance");
  engine::log("Back Key Click");
}

std::string demoClass::getCurrentLanguage() {
  if (!engine::JniHelper::hasJavaVM()) {
    // The event is emitted although nothing can be called, so a desktop run still shows the
    // question, with "called" false.
    record(java::kUtility, "getCurrentLanguage", kStringResultSignature, std::nullopt, false);
    for (const char* name : {"LC_ALL", "LANG"}) {
      // An unset or empty variable is passed over, but the first one with text decides: LC_ALL=C
      // with LANG=fr_FR.UTF-8 gives an empty result, not "fr".
      if (const char* value = std::getenv(name); value && *value) return languageOfLocale(value);
    }
    return {};
  }
  auto code = engine::JniHelper::callStaticStringMethod(java::kUtility, "getCurrentLanguage",
                                                        kStringResultSignature);
  // With a Java VM the environment is not consulted: a call that brings back no string is recorded
  // as not called and gives an empty code.
  record(java::kUtility, "getCurrentLanguage", kStringResultSignature, std::nullopt,
         code.has_value());
  return code.value_or(std::string());
}

}  // namespace zeffolo
