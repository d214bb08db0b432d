// A fresh folder of the store's own for each test, and the log lines it
// writes meanwhile: what the store tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/storage/detail/settings_file.h"
#include "engine/storage/settings_store.h"

// Points the log at a list in memory while a test runs, so a test can act on files under its own
// directory and then ask what was logged. A derived fixture that overrides SetUp or TearDown has
// to call these too.
class StoreFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("zeffolo-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name repeats when a test is run again in the same process, so leftovers go first; a
    // missing folder is no error here.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previousSink_ = engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink set in SetUp holds this fixture's pointer, so it must be replaced before the
    // fixture is destroyed.
    engine::setLogSink(previousSink_);
    engine::detail::setSettingsRenameForTesting({});
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path file() const { return folder_ / engine::SettingsStore::kFileName; }
  // Matches within a single logged line, so text split over two lines is not found.
  bool logged(const std::string& part) const {
    return std::any_of(logs_.begin(), logs_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::filesystem::path folder_;
  engine::LogSink previousSink_;
  std::vector<std::string> logs_;
};
