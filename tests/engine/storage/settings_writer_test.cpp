// The store's writer thread: a frame never waits for the disk, and what the
// store said is on disk survives the process being killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>

#include "engine/scene/layer.h"
#include "engine/storage/detail/settings_file.h"
#include "engine/storage/settings_store.h"
#include "support/harness.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class SettingsWriter : public testing_support::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    folder_ = fs::temp_directory_path() /
              ("zeffolo-writer-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    engine::detail::setSettingsWriteGateForTesting({});
    fs::remove_all(folder_);
    EngineHarness::TearDown();
  }
  fs::path folder_;
};

// A disk that does not answer until the test lets it.
struct Gate {
  std::mutex mutex;
  std::condition_variable open;
  bool released = false;
  int writes = 0;
  void pass() {
    std::unique_lock<std::mutex> lock(mutex);
    ++writes;
    open.wait(lock, [this] { return released; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      released = true;
    }
    open.notify_all();
  }
};

TEST_F(SettingsWriter, FramesGoOnWhileTheDiskHangsAndEveryFlushedValueLandsAfter) {
  Gate gate;
  engine::detail::setSettingsWriteGateForTesting([&gate] { gate.pass(); });
  SettingsStore store;
  store.useFolder(folder_.string());
  store.startWriter(/*reportEachFrame=*/false);

  auto scene = engine::Scene::create();
  run(scene);
  int frame = 0;
  // Five flushes a frame, as a screen that reads new atlases makes them.
  scene->schedule(
      [&](float) {
        for (int i = 0; i < 5; ++i) {
          store.setIntegerForKey("v" + std::to_string(frame * 5 + i), frame * 5 + i);
          EXPECT_TRUE(store.flush());
        }
        ++frame;
      },
      "writes", 0.0f);
  const std::uint64_t before = director().frameCount();
  advanceFrames(120);
  EXPECT_EQ(director().frameCount() - before, 120u);  // no frame waited
  EXPECT_EQ(store.snapshotsHandedOver(), static_cast<std::uint64_t>(frame * 5));
  EXPECT_EQ(store.snapshotsOnDisk(), 0u);
  EXPECT_TRUE(eventsOf("store").empty() || eventsOf("store").back().details["type"] != "on-disk");
  scene->unschedule("writes");

  gate.release();
  store.waitUntilWritten();
  EXPECT_EQ(store.snapshotsOnDisk(), store.snapshotsHandedOver());
  // The newest snapshot is written; those overtaken while the disk hung are not.
  EXPECT_LE(gate.writes, 3);
  advanceFrames(1);
  auto reported = eventsOf("store");
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back().details,
            (nlohmann::json{{"type", "on-disk"}, {"flush", store.snapshotsHandedOver()}}));

  SettingsStore restarted;
  restarted.useFolder(folder_.string());
  for (int i = 0; i < frame * 5; ++i) {
    ASSERT_EQ(restarted.findInteger("v" + std::to_string(i)), i) << i;
  }
  store.stopWriter();
}

TEST_F(SettingsWriter, AReportEachFrameFollowsTheFrameClockAlone) {
  SettingsStore store;
  store.useFolder(folder_.string());
  store.startWriter(/*reportEachFrame=*/true);
  run(engine::Scene::create());
  store.setIntegerForKey("Speed", 4);
  store.flush();
  store.setIntegerForKey("Size1", 3);
  store.flush();
  EXPECT_TRUE(eventsOf("store").back().details == (nlohmann::json{{"type", "flush"}}));
  advanceFrames(1);
  // Both flushes of the frame before, reported at the start of this one.
  auto reported = eventsOf("store");
  EXPECT_EQ(reported.back().details, (nlohmann::json{{"type", "on-disk"}, {"flush", 2}}));
  EXPECT_DOUBLE_EQ(reported.back().time, kFrame);
  store.stopWriter();
}

// The promise of a flush: once the store has said a snapshot is on disk, no
// crash takes it back, and no crash leaves a file that cannot be read.
TEST_F(SettingsWriter, KilledAtRandomMomentsTheStoreKeepsEveryValueReportedOnDisk) {
  std::mt19937 random(20251224);
  constexpr int kRounds = 12;
  constexpr int kFlushes = 1000;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SettingsStore store;
      store.useFolder(folder_.string());
      store.startWriter(false);
      std::uint32_t said = 0;
      for (int i = 0; i < kFlushes; ++i) {
        store.setIntegerForKey("v" + std::to_string(i), i);
        store.flush();
        // Flush n holds v0 ... v(n-1): tell the parent how far the disk is.
        const auto onDisk = static_cast<std::uint32_t>(store.snapshotsOnDisk());
        if (onDisk > said) {
          said = onDisk;
          if (::write(pipeFds[1], &said, sizeof said) != sizeof said) ::_exit(3);
        }
      }
      store.stopWriter();
      said = static_cast<std::uint32_t>(store.snapshotsOnDisk());
      if (::write(pipeFds[1], &said, sizeof said) != sizeof said) ::_exit(3);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    // A random moment within the run (or after it, now and then).
    ::usleep(std::uniform_int_distribution<unsigned>(0, 450000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::uint32_t reported = 0;
    std::uint32_t n = 0;
    while (::read(pipeFds[0], &n, sizeof n) == sizeof n) reported = n;
    ::close(pipeFds[0]);

    SettingsStore after;
    after.useFolder(folder_.string());
    for (std::uint32_t i = 0; i < reported; ++i) {
      ASSERT_EQ(after.findInteger("v" + std::to_string(i)), static_cast<int>(i)) << i;
    }
    for (const auto& e : fs::directory_iterator(folder_)) {
      EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos);
    }
  }
}

}  // namespace
