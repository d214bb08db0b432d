// What the Java side's callbacks do to the game: the screen scale globals,
// and store writes that only ever happen on the main thread.
#include "game/platform/android_jni.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/core/vertical_scale.h"

namespace fs = std::filesystem;
using zeffolo::AndroidJNI;

namespace {

class AndroidJNITest : public ::testing::Test {
 protected:
  void SetUp() override {
    zeffolo::VerticalScale::shared().reset();
    folder_ = fs::temp_directory_path() /
              ("zeffolo-jni-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    engine::SettingsStore::shared().useFolder(folder_.string());
    previousLog_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override {
    engine::setLogSink(previousLog_);
    engine::Director::shared().reset();
    fs::remove_all(folder_);
  }

  fs::path folder_;
  engine::LogSink previousLog_;
  std::vector<std::string> logs_;
};

TEST_F(AndroidJNITest, ScaleMyViewAcceptsWholeNumbersAndHoldsTheScaleInQuarterToFull) {
  using Logs = std::vector<std::string>;
  struct Case {
    std::string text;
    std::optional<float> pixels;  // nothing: the scale stays as it was
    Logs log;
  };
  const std::string longText(300, 'x');
  const Case cases[] = {
      {"89", 90.0f, {"89 View Scale"}},
      {"-101", -100.0f, {"-101 View Scale"}},
      {"  +7\n",
       25.0f,
       {"ScaleMyView: a scale of 8 % is outside 25 to 100; using 25", "7 View Scale"}},
      {"24", 25.0f, {"24 View Scale"}},
      {"-26", -25.0f, {"-26 View Scale"}},
      {"-25",
       -25.0f,
       {"ScaleMyView: a scale of -24 % is outside 25 to 100; using -25", "-25 View Scale"}},
      {"0", 25.0f, {"ScaleMyView: a scale of 1 % is outside 25 to 100; using 25", "0 View Scale"}},
      {"-1",
       100.0f,
       {"ScaleMyView: a scale of 0 % is outside 25 to 100; using 100", "-1 View Scale"}},
      {"2147483647",
       100.0f,
       {"ScaleMyView: a scale of 2.14748e+09 % is outside 25 to 100; using 100",
        "2147483647 View Scale"}},
      {"-2147483648",
       -100.0f,
       {"ScaleMyView: a scale of -2.14748e+09 % is outside 25 to 100; using -100",
        "-2147483648 View Scale"}},
      {"abc", std::nullopt, {"ScaleMyView: \"abc\" is not a whole number; the scale stays at 100"}},
      {"", std::nullopt, {"ScaleMyView: \"\" is not a whole number; the scale stays at 100"}},
      {"12abc",
       std::nullopt,
       {"ScaleMyView: \"12abc\" is not a whole number; the scale stays at 100"}},
      {"1.5", std::nullopt, {"ScaleMyView: \"1.5\" is not a whole number; the scale stays at 100"}},
      {"+-3", std::nullopt, {"ScaleMyView: \"+-3\" is not a whole number; the scale stays at 100"}},
      {"99999999999",
       std::nullopt,
       {"ScaleMyView: \"99999999999\" is not a whole number; the scale stays at 100"}},
      {longText,
       std::nullopt,
       {"ScaleMyView: \"" + longText.substr(0, 100) +
        "...\" is not a whole number; the scale stays at 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    zeffolo::VerticalScale::shared().reset();
    logs_.clear();
    AndroidJNI::ScaleMyView(c.text);
    EXPECT_EQ(zeffolo::VerticalScale::shared().percent(), c.pixels.value_or(100.0f));
    EXPECT_EQ(zeffolo::VerticalScale::shared().hasUpdate(), c.pixels.has_value());
    EXPECT_EQ(logs_, c.log);
  }
}

TEST_F(AndroidJNITest, AdCallbacksFromAnotherThreadWriteTheStoreOnTheMainThreadNextFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> writers;
  auto previousEvents =
      engine::setEventSink([&](double, std::string_view kind, const nlohmann::json&) {
        if (kind == "store") writers.push_back(std::this_thread::get_id());
      });

  std::thread java([] { AndroidJNI::isAdColonyAdAvailable(); });
  java.join();
  // Nothing has happened yet: the work waits for the main thread.
  EXPECT_TRUE(writers.empty());
  EXPECT_FALSE(engine::SettingsStore::shared().hasKey("isAdColonyAdAvailable"));
  EXPECT_TRUE(logs_.empty());

  engine::Director::shared().tick(1.0 / 60.0);  // the next frame
  EXPECT_TRUE(engine::SettingsStore::shared().getBoolForKey("isAdColonyAdAvailable"));
  EXPECT_EQ(logs_,
            std::vector<std::string>{"MessageBox: AdColony ad Available: AdColony ad Available"});

  std::thread java2([] { AndroidJNI::AdColonyVideoShown(); });
  java2.join();
  engine::Director::shared().tick(1.0 / 60.0);  // the next frame
  engine::setEventSink(previousEvents);

  ASSERT_EQ(writers.size(), 4u);  // two writes, two flushes
  for (auto id : writers) EXPECT_EQ(id, mainThread);
  EXPECT_EQ(logs_.back(), "MessageBox: AdColony Video Compelte: AdColony Video Compelte");
  // Flushed: a restart reads the last value.
  engine::SettingsStore::shared().reload();
  EXPECT_TRUE(engine::SettingsStore::shared().hasKey("isAdColonyAdAvailable"));
  EXPECT_FALSE(engine::SettingsStore::shared().getBoolForKey("isAdColonyAdAvailable", true));
}

TEST_F(AndroidJNITest, SaveShareCallbackLogsSharingDone) {
  AndroidJNI::saveShareCallback();
  EXPECT_EQ(logs_, std::vector<std::string>{"Sharing Done"});
}

}  // namespace
