// What earlier runs and other writers leave beside the store's file: copies
// of bad files (once per distinct file, a few at most), temporary files of
// an interrupted save (whatever they are, they never stop a save), and a
// second copy of the game writing the same folder (its own temporary file,
// and the log says whose save won).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/storage/detail/settings_file.h"
#include "engine/storage/settings_store.h"
#include "store_folder_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StoreLeftovers : public StoreFolderTest {
 protected:
  std::vector<fs::path> badCopies() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
    return out;
  }
  // A start of the game that reads "Speed" as a number.
  void startAndReadSpeed() {
    SettingsStore store;
    store.useFolder(folder_.string());
    (void)store.getIntegerForKey("Speed");
  }
  void storeSpeedText(const std::string& text) {
    SettingsStore store;
    store.useFolder(folder_.string());
    store.setStringForKey("Speed", text);
    ASSERT_TRUE(store.flush());
  }
};

TEST_F(StoreLeftovers, AValueThatStaysWrongIsCopiedOnceAndDistinctBadFilesAFewAtMost) {
  storeSpeedText("abc");
  const std::string bad = readFile(file());
  for (int start = 0; start < 10; ++start) startAndReadSpeed();
  ASSERT_EQ(badCopies().size(), 1u);
  EXPECT_EQ(readFile(badCopies()[0]), bad);
  EXPECT_TRUE(logged("is kept already"));

  // Every start a new wrong value: a few copies at most, the newest among them.
  std::string newest;
  for (int i = 0; i < 3 * SettingsStore::kBadCopies; ++i) {
    storeSpeedText("abc" + std::to_string(i));
    newest = readFile(file());
    startAndReadSpeed();
  }
  const auto copies = badCopies();
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(SettingsStore::kBadCopies));
  EXPECT_TRUE(std::any_of(copies.begin(), copies.end(),
                          [&](const fs::path& p) { return readFile(p) == newest; }));
  EXPECT_TRUE(logged("in place of the oldest copy"));
}

TEST_F(StoreLeftovers, AWholeBadFileSeenBeforeIsNotMovedAsideTwice) {
  for (int start = 0; start < 5; ++start) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << "{ not json";
    SettingsStore store;
    store.useFolder(folder_.string());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(fs::exists(file()));
  }
  EXPECT_EQ(badCopies().size(), 1u);
}

// Whatever stands at a temporary name, a save goes on and touches nothing
// it points to.
TEST_F(StoreLeftovers, ALeftoverTemporaryNameNeverStopsASave) {
  const fs::path outside = folder_ / "outside.txt";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"folder with a file in it",
       [](const fs::path& p) {
         fs::create_directory(p);
         std::ofstream(p / "keep") << "x";
       }},
      {"link to a file", [&](const fs::path& p) { fs::create_symlink(outside, p); }},
      {"link to nowhere", [](const fs::path& p) { fs::create_symlink("/nonexistent/zeffolo", p); }},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  const std::string temp = file().string() + ".tmp";
  const std::string ownTemp = file().string() + ".tmp-" + std::to_string(::getpid()) + "-";
  int value = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(outside) << "not the store";
    c.make(temp);
    // The names this process would pick next, taken too.
    for (int n = 0; n < 4; ++n) c.make(ownTemp + std::to_string(n));
    logs_.clear();
    {
      SettingsStore store;
      store.useFolder(folder_.string());
      store.setIntegerForKey("Speed", ++value);
      EXPECT_TRUE(store.flush());
      store.startWriter(false);
      store.setIntegerForKey("Size1", value);
      store.flush();
      store.stopWriter();
    }
    SettingsStore again;
    again.useFolder(folder_.string());
    EXPECT_EQ(again.getIntegerForKey("Speed"), value);
    EXPECT_EQ(again.getIntegerForKey("Size1"), value);
    EXPECT_EQ(readFile(outside), "not the store");
    EXPECT_FALSE(logged("cannot write"));
    for (const auto& e : fs::directory_iterator(folder_)) {
      const std::string name = e.path().filename().string();
      if (name != SettingsStore::kFileName && name != "outside.txt") fs::remove_all(e.path());
    }
  }
}

TEST_F(StoreLeftovers, TemporaryFilesOfProcessesThatAreGoneAreClearedAtLoad) {
  const std::string base = file().string();
  std::ofstream(base + ".tmp") << "{\"format\":\"zeffolo-se";               // the old fixed name
  std::ofstream(base + ".tmp-2147483647-3") << "{\"format\":\"zeffolo-se";  // no such process
  std::ofstream(base + ".tmp-1-0") << "{\"format\":\"zeffolo-se";           // a live process
  fs::create_directory(base + ".tmp-2147483646-0");                         // not ours to empty
  SettingsStore store;
  store.useFolder(folder_.string());
  EXPECT_FALSE(fs::exists(base + ".tmp"));
  EXPECT_FALSE(fs::exists(base + ".tmp-2147483647-3"));
  EXPECT_TRUE(fs::exists(base + ".tmp-1-0"));
  EXPECT_TRUE(fs::is_directory(base + ".tmp-2147483646-0"));
  EXPECT_TRUE(logged("removed 2 temporary files"));
}

// Two copies of the game on one folder, the second saving while the first
// is between writing its temporary file and putting it in place.
TEST_F(StoreLeftovers, TwoWritersOnOneFolderEachWriteTheirOwnFileAndTheLogSaysWhoWon) {
  SettingsStore first;
  first.useFolder(folder_.string());
  SettingsStore second;
  second.useFolder(folder_.string());

  std::vector<std::string> temporaries;
  bool inside = false;
  engine::detail::setSettingsRenameForTesting([&](const char* from, const char* to) {
    temporaries.emplace_back(from);
    if (!inside) {
      inside = true;
      second.setIntegerForKey("Speed", 2);
      second.setStringForKey("who", "second");
      EXPECT_TRUE(second.flush());
      inside = false;
    }
    return ::rename(from, to);
  });
  first.setIntegerForKey("Speed", 5);
  first.setStringForKey("who", "first");
  EXPECT_TRUE(first.flush());
  engine::detail::setSettingsRenameForTesting({});

  ASSERT_EQ(temporaries.size(), 2u);
  EXPECT_NE(temporaries[0], temporaries[1]);
  SettingsStore reader;
  reader.useFolder(folder_.string());
  EXPECT_EQ(reader.getStringForKey("who"), "first");
  EXPECT_EQ(reader.getIntegerForKey("Speed"), 5);
  EXPECT_FALSE(logged("unchanged"));
  EXPECT_FALSE(logged("cannot"));
  EXPECT_TRUE(badCopies().empty());

  // The second copy's next save finds the first's work in the same way.
  logs_.clear();
  second.setIntegerForKey("Speed", 3);
  EXPECT_TRUE(second.flush());
  EXPECT_TRUE(logged("was changed by another writer"));
  // And a store's own saves, one after another, find nothing to report.
  logs_.clear();
  second.setIntegerForKey("Speed", 4);
  EXPECT_TRUE(second.flush());
  EXPECT_FALSE(logged("another writer"));
}

// The second copy saves just before the first starts its own save: the
// first's save replaces that work, and says so.
TEST_F(StoreLeftovers, ASaveThatReplacesAnotherWritersWorkSaysSo) {
  SettingsStore first;
  first.useFolder(folder_.string());
  first.setIntegerForKey("Speed", 4);
  ASSERT_TRUE(first.flush());
  SettingsStore second;
  second.useFolder(folder_.string());

  bool inside = false;
  auto previous = engine::detail::setSettingsWriteGateForTesting([&] {
    if (inside) return;
    inside = true;
    second.setIntegerForKey("Speed", 2);
    EXPECT_TRUE(second.flush());
  });
  logs_.clear();
  first.setIntegerForKey("Speed", 5);
  EXPECT_TRUE(first.flush());
  engine::detail::setSettingsWriteGateForTesting(std::move(previous));
  EXPECT_TRUE(logged(file().string() + " was changed by another writer since this copy of the game "
                                       "last read or wrote it; this save replaces that change"));
  SettingsStore reader;
  reader.useFolder(folder_.string());
  EXPECT_EQ(reader.getIntegerForKey("Speed"), 5);
}

}  // namespace
