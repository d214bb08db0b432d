// The bridge without a Java VM: every operation is a no-op that names the
// exact Java class, method, signature and argument it would have called.
#include "game/platform/demo_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/jni/jni_helper.h"

namespace {

using nlohmann::json;
using zeffolo::demoClass;

constexpr const char* kActivity = "com/tovimek/zeffologame/zeffolo";
constexpr const char* kActivitySignature = "()Lcom/tovimek/zeffologame/zeffolo;";

class DemoClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(engine::JniHelper::hasJavaVM());
    previousSink_ =
        engine::setEventSink([this](double, std::string_view kind, const json& details) {
          if (kind == "java") javaEvents_.push_back(details);
        });
    previousLog_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override {
    engine::setEventSink(previousSink_);
    engine::setLogSink(previousLog_);
  }

  engine::EventSink previousSink_;
  engine::LogSink previousLog_;
  std::vector<json> javaEvents_;
  std::vector<std::string> logs_;
};

json call(const char* cls, const char* method, const char* signature,
          std::optional<std::string> arg = {}) {
  return {{"class", cls},
          {"method", method},
          {"signature", signature},
          {"arg", arg ? json(*arg) : json()},
          {"called", false}};
}

TEST_F(DemoClassTest, EachOperationNamesItsJavaMethodAndIsANoOpWithoutAVm) {
  struct Case {
    const char* name;
    std::function<void()> operation;
    json expected;
  };
  const Case cases[] = {
      {"show more", [] { demoClass::QELPromotion_ShowMoreButton(); },
       call(kActivity, "showMore", kActivitySignature)},
      {"hide more", [] { demoClass::QELPromotion_HideMoreButton(); },
       call(kActivity, "hideMore", kActivitySignature)},
      {"home popup on", [] { demoClass::QELPromotion_ShowHomeScreenPopup(true); },
       call(kActivity, "mainScreenTrue", kActivitySignature)},
      {"home popup off", [] { demoClass::QELPromotion_ShowHomeScreenPopup(false); },
       call(kActivity, "mainScreenFalse", kActivitySignature)},
      {"multi-touch on", [] { demoClass::setMultiTouchOn(true); },
       call("org/zeffolo/engine/ZeffoloGLSurfaceView", "multitouchon", "()V")},
      {"multi-touch off", [] { demoClass::setMultiTouchOn(false); },
       call("org/zeffolo/engine/ZeffoloGLSurfaceView", "multitouchoff", "()V")},
      {"full-screen ad", [] { demoClass::ShowFullScreenAd(); },
       call("org/zeffolo/engine/ZeffoloActivity", "showInterstitialAd", "()V")},
      {"language 10", [] { demoClass::My_LanguageCodeIs(10); },
       call(kActivity, "call_multilang", "(Ljava/lang/String;)V", "10")},
      {"language 54", [] { demoClass::My_LanguageCodeIs(54); },
       call(kActivity, "call_multilang", "(Ljava/lang/String;)V", "54")},
      {"share sheet", [] { demoClass::Open_Share_Sheet(); },
       call("com/tovimek/zeffologame/AndroidJNI", "SaveImageAndroidJNI", "(Ljava/lang/String;)V",
            "Image_Save.png")},
      {"exit offer", [] { demoClass::ShowExitOffer(); },
       call(kActivity, "getInstance", kActivitySignature)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    javaEvents_.clear();
    logs_.clear();
    c.operation();
    ASSERT_EQ(javaEvents_.size(), 1u);
    EXPECT_EQ(javaEvents_[0], c.expected);
    // The JNI support says why nothing was called.
    bool noted = false;
    for (const auto& line : logs_) noted = noted || line.find("no Java VM") != std::string::npos;
    EXPECT_TRUE(noted);
  }
}

TEST_F(DemoClassTest, AdvertisingSetUpCallsNothing) {
  demoClass::Initialize_AdmobBanner();
  demoClass::LoadQELPromotion();
  EXPECT_TRUE(javaEvents_.empty());
  EXPECT_TRUE(logs_.empty());
}

TEST_F(DemoClassTest, ExitOfferIsLoggedAroundTheCall) {
  demoClass::ShowExitOffer();
  ASSERT_GE(logs_.size(), 2u);
  EXPECT_EQ(logs_.front(), "Open Web View......");
  EXPECT_EQ(logs_.back(), "Back Key Click");
}

TEST_F(DemoClassTest, ShareSheetWithoutJavaSaysWhereThePictureIs) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / "zeffolo-share-test").string();
  engine::Files::shared().setWritablePath(folder);
  demoClass::Open_Share_Sheet();
  engine::Files::shared().setWritablePath({});
  std::filesystem::remove_all(folder);
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_.back(), "Picture saved to " + folder + "/Image_Save.png");
}

TEST_F(DemoClassTest, DeviceLanguageWithoutJavaComesFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* code;
  };
  const Case cases[] = {
      {nullptr, "fr_FR.UTF-8", "fr"}, {"de_DE", "fr_FR.UTF-8", "de"}, {"", "zh_CN", "zh"},
      {nullptr, "pt", "pt"},          {nullptr, "C.UTF-8", ""},       {nullptr, nullptr, ""},
      {"sr@latin", nullptr, "sr"},
  };
  const char* savedAll = std::getenv("LC_ALL");
  const char* savedLang = std::getenv("LANG");
  const std::string keepAll = savedAll ? savedAll : "", keepLang = savedLang ? savedLang : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lang ? c.lang : "-"));
    c.lcAll ? setenv("LC_ALL", c.lcAll, 1) : unsetenv("LC_ALL");
    c.lang ? setenv("LANG", c.lang, 1) : unsetenv("LANG");
    EXPECT_EQ(demoClass::getCurrentLanguage(), c.code);
  }
  savedAll ? setenv("LC_ALL", keepAll.c_str(), 1) : unsetenv("LC_ALL");
  savedLang ? setenv("LANG", keepLang.c_str(), 1) : unsetenv("LANG");
  ASSERT_FALSE(javaEvents_.empty());
  EXPECT_EQ(javaEvents_[0],
            call("org/zeffolo/engine/ZeffoloHelper", "getCurrentLanguage", "()Ljava/lang/String;"));
}

}  // namespace
