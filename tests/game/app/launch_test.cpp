// Launch as the Java side drives it: first run and later runs of the store,
// the device and language the launch settles, the cache records it clears,
// and a second surface that must not launch again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/input/notification_center.h"
#include "engine/storage/settings_store.h"
#include "game/app/native_init.h"
#include "game/app/splash_screen.h"
#include "game/core/device_profile.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "support/case_name.h"
#include "support/game_harness.h"

namespace zeffolo {
namespace {

using engine::SettingsStore;

class Launch : public testing_support::GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // The desktop stand-in of the Java language query reads the locale.
    saveEnv("LC_ALL");
    saveEnv("LANG");
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "en_US.UTF-8", 1);
  }
  void TearDown() override {
    restoreEnv("LC_ALL", lcAll_);
    restoreEnv("LANG", lang_);
    GameHarness::TearDown();
  }

 private:
  void saveEnv(const char* name) {
    const char* v = std::getenv(name);
    (name == std::string("LC_ALL") ? lcAll_ : lang_) =
        v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void restoreEnv(const char* name, const std::optional<std::string>& v) {
    if (v) {
      ::setenv(name, v->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  std::optional<std::string> lcAll_, lang_;
};

TEST_F(Launch, FirstRunStoresDefaultsAndLaterRunsLoadThem) {
  launch();
  SettingsStore& store = SettingsStore::shared();
  EXPECT_TRUE(store.getBoolForKey("isFirstTime"));
  EXPECT_EQ(store.getIntegerForKey("Speed"), 4);
  EXPECT_EQ(store.getIntegerForKey("Size1"), 3);
  EXPECT_EQ(store.getIntegerForKey("Contrast"), 3);
  // The first run leaves the mirrors alone: each play scene reloads them.
  EXPECT_EQ(Speed, 0);
  EXPECT_EQ(Size1, 0);
  EXPECT_EQ(Contrast, 0);
  // Written on every launch.
  EXPECT_FLOAT_EQ(store.getFloatForKey("AdScaleRatio"), 1.0f);
  EXPECT_FLOAT_EQ(store.getFloatForKey("Scale_Ratio"), 1.0f);
  EXPECT_TRUE(store.getBoolForKey("Ad_Gravity_Bottom"));

  // The settings screen changed them in that run; the next process loads them.
  settings::store(keys::Speed, 2);
  settings::store(keys::Contrast, 2);
  relaunch();
  EXPECT_EQ(Speed, 2);
  EXPECT_EQ(Size1, 3);
  EXPECT_EQ(Contrast, 2);
}

TEST_F(Launch, EverythingIsFlushedToTheFile) {
  launch();
  // A new store object reading the same folder sees what the launch wrote.
  SettingsStore other;
  other.useFolder(dataFolder().string());
  EXPECT_TRUE(other.getBoolForKey("isFirstTime"));
  EXPECT_EQ(other.getIntegerForKey("Speed"), 4);
  EXPECT_EQ(other.getIntegerForKey("SkeletonResetData"), 1000);
  EXPECT_EQ(other.getIntegerForKey("SkeletonIndex"), 1);
  EXPECT_FALSE(other.getBoolForKey("IsAppOpenFirsTime_Skeleton"));
}

// An "isFirstTime" of the wrong type once sent the launch down its first-run
// branch, which wrote the first-run steps over the player's own.
TEST_F(Launch, AnUnreadableFirstRunFlagDoesNotOverwriteTheStoredSteps) {
  struct Case {
    const char* name;
    const char* flag;  // the stored entry of "isFirstTime"
  };
  const Case cases[] = {
      {"int 1, read as true", R"({"type":"int","value":1})"},
      {"int 5, unreadable", R"({"type":"int","value":5})"},
      {"text, unreadable", R"({"type":"bool","value":"yes"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dataFolder());
    std::filesystem::create_directories(dataFolder());
    std::ofstream(dataFolder() / SettingsStore::kFileName)
        << R"({"format":"zeffolo-settings","version":1,"values":{"isFirstTime":)" << c.flag
        << R"(,"Speed":{"type":"int","value":2},"Size1":{"type":"string","value":"6"},)"
        << R"("Contrast":{"type":"int","value":2}}})";
    relaunch();
    SettingsStore& store = SettingsStore::shared();
    EXPECT_TRUE(store.getBoolForKey("isFirstTime"));
    EXPECT_EQ(store.getIntegerForKey("Speed"), 2);
    EXPECT_EQ(store.getIntegerForKey("Size1"), 6);
    EXPECT_EQ(store.getIntegerForKey("Contrast"), 2);
    EXPECT_TRUE(logged("\"isFirstTime\" holds a"));
    // And the next process reads them back as the player left them.
    relaunch();
    EXPECT_EQ(Speed, 2);
    EXPECT_EQ(Size1, 6);
    EXPECT_EQ(Contrast, 2);
  }
}

// The Java side measures the frame time; after a long stay in the background
// (or from a broken clock) it may be anything. The frame must return.
TEST_F(Launch, AnEndlessFrameTimeFromTheJavaSideReturnsAndThePlayGoesOn) {
  launch();
  const double before = engine::Director::shared().totalTime();
  for (float dt :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), 1e9f}) {
    onFrame(dt);
  }
  EXPECT_NEAR(engine::Director::shared().totalTime() - before, 3 * engine::Director::kLongestFrame,
              1e-6);
  // The splash still hands over to the main screen at its time.
  advance(2.0);
  EXPECT_FALSE(runningLayer<SplashScreen>());
}

struct FrameCase {
  int w, h;
  bool isIphone, isIphone5;
  int i5Width;
};
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h;
}

class LaunchFrames : public Launch, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(LaunchFrames, DesignIsAlways1024x768) {
  const FrameCase& c = GetParam();
  launch(c.w, c.h);
  EXPECT_EQ(My_ScreenSize, engine::Size(1024, 768));
  EXPECT_EQ(engine::Director::shared().designSize(), engine::Size(1024, 768));
  EXPECT_EQ(isIphone, c.isIphone);
  EXPECT_EQ(isIphone5, c.isIphone5);
  EXPECT_EQ(I5_Width, c.i5Width);
  // Exact fit: the corners of the frame are the corners of the design.
  auto& d = engine::Director::shared();
  EXPECT_NEAR(d.windowToDesign({static_cast<float>(c.w), 0}).x, 1024.0f, 1e-3f);
  EXPECT_NEAR(d.windowToDesign({0, static_cast<float>(c.h)}).y, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Devices, LaunchFrames,
                         ::testing::Values(FrameCase{2048, 1536, false, false, 0},
                                           FrameCase{1280, 720, false, false, 0},
                                           FrameCase{800, 480, false, false, 0},
                                           FrameCase{1136, 640, false, true, 44},
                                           FrameCase{480, 800, true, false, 0}),
                         testing_support::PrintedName());

struct LanguageCase {
  const char* lang;   // the device's locale
  bool storedChoice;  // "IsLocalAppLanguage"
  int storedId;       // "MyMultiLanguageID"
  int expected;
};
void PrintTo(const LanguageCase& c, std::ostream* os) {
  if (!c.storedChoice) {
    *os << c.lang;
  } else {
    *os << c.lang << " chosen " << (c.storedId < 0 ? "minus " : "") << std::abs(c.storedId);
  }
}

class LaunchLanguage : public Launch, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LaunchLanguage, SettlesTheLanguageId) {
  const LanguageCase& c = GetParam();
  ::setenv("LANG", c.lang, 1);
  if (c.storedChoice) {
    settings::store(keys::IsLocalAppLanguage, true);
    settings::store(keys::MyMultiLanguageID, c.storedId);
  }
  launch();
  EXPECT_EQ(LanguageID, c.expected);
  if (c.storedChoice && (c.storedId < 0 || c.storedId >= kLanguageCount)) {
    EXPECT_TRUE(logged("MyMultiLanguageID " + std::to_string(c.storedId) + " is not a row"));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, LaunchLanguage,
                         ::testing::Values(LanguageCase{"fr_FR.UTF-8", false, 0, 19},
                                           LanguageCase{"xx_XX.UTF-8", false, 0, 13},
                                           LanguageCase{"de_DE.UTF-8", false, 0, 10},
                                           LanguageCase{"hr_HR.UTF-8", false, 0, 13},
                                           LanguageCase{"C", false, 0, 13},
                                           LanguageCase{"fr_FR.UTF-8", true, 5, 5},
                                           LanguageCase{"fr_FR.UTF-8", true, 54, 54},
                                           LanguageCase{"fr_FR.UTF-8", true, 55, 19},
                                           LanguageCase{"fr_FR.UTF-8", true, -1, 19},
                                           LanguageCase{"xx_XX.UTF-8", true, 1000000, 13}),
                         testing_support::PrintedName());

TEST_F(Launch, TellsTheJavaSideLanguageTen) {
  launch();
  bool sent = false;
  for (const auto& e : eventsOf("java")) {
    if (e.details.value("method", "") == "call_multilang") {
      EXPECT_EQ(e.details.value("arg", ""), "10");
      sent = true;
    }
  }
  EXPECT_TRUE(sent);
}

TEST_F(Launch, ClearsTheCacheRecordsOfThePreviousProcess) {
  SettingsStore& store = SettingsStore::shared();
  store.setIntegerForKey("SkeletonResetData", 1002);
  store.setStringForKey("1000", "Normal_1.atlas");
  store.setStringForKey("1001", "sun.atlas");
  store.setStringForKey("1002", "face.atlas");  // beyond the records: not read
  store.setBoolForKey("SkeletonDataFlag_Normal_1.atlas", true);
  store.setBoolForKey("SkeletonDataFlag_sun.atlas", true);
  store.setBoolForKey("SkeletonDataFlag_face.atlas", true);
  store.setIntegerForKey("SkeletonIndex", 3);
  store.flush();

  launch();
  EXPECT_FALSE(store.getBoolForKey("SkeletonDataFlag_Normal_1.atlas"));
  EXPECT_FALSE(store.getBoolForKey("SkeletonDataFlag_sun.atlas"));
  EXPECT_TRUE(store.getBoolForKey("SkeletonDataFlag_face.atlas"));
  EXPECT_EQ(store.getIntegerForKey("SkeletonResetData"), 1000);
  EXPECT_EQ(store.getIntegerForKey("SkeletonIndex"), 1);
  EXPECT_TRUE(logged("Normal_1.atlas"));
  EXPECT_TRUE(logged("sun.atlas"));
}

TEST_F(Launch, ADamagedRecordCountDoesNotHoldTheLaunch) {
  SettingsStore& store = SettingsStore::shared();
  store.setIntegerForKey("SkeletonResetData", 2147483647);
  store.setStringForKey("1000", "sun.atlas");
  store.setBoolForKey("SkeletonDataFlag_sun.atlas", true);
  store.flush();
  launch();
  EXPECT_FALSE(store.getBoolForKey("SkeletonDataFlag_sun.atlas"));
  EXPECT_EQ(store.getIntegerForKey("SkeletonResetData"), 1000);
  EXPECT_TRUE(logged("past the last possible"));
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
}

TEST_F(Launch, SecondSurfacePostsForegroundAndDoesNotLaunchAgain) {
  int foregrounds = 0;
  engine::NotificationCenter::shared().addObserver(this, "event_come_to_foreground",
                                                   [&](const std::any&) { ++foregrounds; });
  launch();
  engine::Scene* splash = engine::Director::shared().runningScene();
  ASSERT_NE(splash, nullptr);
  const auto storeWrites = eventsOf("store").size();

  zeffolo::onSurfaceCreated(2048, 1536);
  EXPECT_EQ(foregrounds, 1);
  EXPECT_EQ(engine::Director::shared().runningScene(), splash);
  EXPECT_EQ(eventsOf("store").size(), storeWrites);
  engine::NotificationCenter::shared().removeAllObservers(this);
}

}  // namespace
}  // namespace zeffolo
