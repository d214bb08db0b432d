/*
 * Checks that typed settings survive a restart, that files which cannot be used are set aside
 * instead of lost, and that a failed save leaves the old file whole. Most tests point a store at
 * the fixture's temporary folder, set values and flush, then open another store or call reload()
 * so that what they read comes from disk and not from memory. Bad input is planted straight into
 * the file, and the outcome is judged by the getters, the log and the names left in the folder.
 * The rename hook, event sink, search paths and working directory are process-wide, so a test that
 * changes one puts it back.
 */
#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/storage/detail/settings_file.h"
#include "store_folder_fixture.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// A file that cannot be read gives the same empty string as an empty file. Where that difference
// matters, the test must check that the file exists before comparing contents.
std::string readFile(const fs::path& p) {
  return engine::Files::shared().readText(p.string()).value_or("");
}

// Binary mode keeps the bytes as given, and the stream closes on return, so a store opened next
// sees the complete contents.
void writeFile(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

class SettingsStoreTest : public StoreFolderTest {
 protected:
  // Directory iteration has no fixed order; sorting lets the result be compared with a fixed list.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SettingsStoreTest, EveryTypeSurvivesARestart) {
  {
    // The inner scope destroys this store before the second one loads, so nothing can be carried
    // over except through the file.
    SettingsStore store;
    store.useFolder(folder_.string());
    store.setBoolForKey("isFirstTime", true);
    store.setBoolForKey("Ad_Gravity_Bottom", false);
    store.setIntegerForKey("Speed", 4);
    store.setIntegerForKey("min", std::numeric_limits<int>::min());
    store.setIntegerForKey("max", std::numeric_limits<int>::max());
    store.setFloatForKey("Scale_Ratio", 0.1f);
    store.setFloatForKey("big", 3.4e38f);
    // JSON numbers cannot express infinity or NaN, so these two are lost if the store writes them
    // as plain numbers.
    store.setFloatForKey("inf", -std::numeric_limits<float>::infinity());
    store.setFloatForKey("nan", std::numeric_limits<float>::quiet_NaN());
    store.setStringForKey("1000", "Normal_1.atlas");
    // The quote, backslash and newline must be escaped in JSON and restored on reading, and the
    // last letter takes more than one byte in UTF-8.
    store.setStringForKey("odd", "quote \" back\\slash\nnewline é");
    store.setStringForKey("empty", "");
    ASSERT_TRUE(store.flush());
    // Not flushed: a restart must not see it.
    store.setIntegerForKey("unflushed", 9);
  }
  SettingsStore store;
  store.useFolder(folder_.string());
  EXPECT_TRUE(store.getBoolForKey("isFirstTime"));
  EXPECT_FALSE(store.getBoolForKey("Ad_Gravity_Bottom", true));  // stored false, not the default
  EXPECT_EQ(store.getIntegerForKey("Speed"), 4);
  EXPECT_EQ(store.getIntegerForKey("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(store.getIntegerForKey("max"), std::numeric_limits<int>::max());
  // Exact equality is meant: 0.1f has no exact binary form, so the text in the file must carry
  // enough digits to give back the same float.
  EXPECT_EQ(store.getFloatForKey("Scale_Ratio"), 0.1f);
  EXPECT_EQ(store.getFloatForKey("big"), 3.4e38f);
  EXPECT_EQ(store.getFloatForKey("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(store.getFloatForKey("nan")));
  EXPECT_EQ(store.getStringForKey("1000"), "Normal_1.atlas");
  EXPECT_EQ(store.getStringForKey("odd"), "quote \" back\\slash\nnewline é");
  // A missing key also reads as an empty string, so only hasKey() can tell that the empty value
  // was stored.
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_FALSE(store.hasKey("unflushed"));
  EXPECT_EQ(store.size(), 12u);
}

TEST_F(SettingsStoreTest, AWrongTypeIsReadWithoutLossOrAsNeverWrittenAndLogged) {
  SettingsStore store;
  store.useFolder(folder_.string());
  store.setBoolForKey("b", true);
  store.setIntegerForKey("one", 1);
  store.setIntegerForKey("i", 7);
  store.setIntegerForKey("big", 16777217);  // no float holds it exactly
  store.setFloatForKey("f", 2.5f);
  store.setFloatForKey("whole", 3.0f);
  store.setStringForKey("s", "5");
  store.setStringForKey("word", "fast");
  ASSERT_TRUE(store.flush());
  store.reload();  // the types must come back from the file too

  struct Case {
    const char* key;
    bool asBool;
    int asInt;
    float asFloat;
    std::string asString;
  };
  // A value converts only if nothing is lost, otherwise the getter returns its default. Integer 1
  // reads as true but 7 does not read as a bool; 3.0f reads as 3 but 2.5f gives 0; 16777217 is
  // 2^24 + 1, which a float would round, so it gives 0.0f. The text "5" reads as either kind of
  // number but not as a bool. A bool converts to an integer, yet not to a float or a string, and
  // floats do not convert to strings.
  const Case cases[] = {
      {"never", false, 0, 0.0f, ""},
      {"b", true, 1, 0.0f, ""},
      {"one", true, 1, 1.0f, "1"},
      {"i", false, 7, 7.0f, "7"},
      {"big", false, 16777217, 0.0f, "16777217"},
      {"f", false, 0, 2.5f, ""},
      {"whole", false, 3, 3.0f, ""},
      {"s", false, 5, 5.0f, "5"},
      {"word", false, 0, 0.0f, "fast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.getBoolForKey(c.key), c.asBool);
    EXPECT_EQ(store.getIntegerForKey(c.key), c.asInt);
    EXPECT_EQ(store.getFloatForKey(c.key), c.asFloat);
    EXPECT_EQ(store.getStringForKey(c.key), c.asString);
  }
  EXPECT_TRUE(logged("\"s\" holds a string where a int was asked for; read it without loss"));
  EXPECT_TRUE(
      logged("\"word\" holds a string where a int was asked for; it reads as never written"));
  // The 0 and false from the getters could also be stored values; these calls show that nothing
  // usable was found.
  EXPECT_FALSE(store.findInteger("word"));
  EXPECT_FALSE(store.findBool("never"));
  // What could not be read is kept, the file itself stays in place.
  EXPECT_TRUE(fs::exists(folder_ / (std::string(SettingsStore::kFileName) + ".bad-1")));
  EXPECT_TRUE(fs::exists(file()));
  // Writing another type replaces the key's type.
  store.setStringForKey("i", "text");
  // The earlier 7 must not survive beside the text: "text" is no number, so the integer getter
  // falls back to 0.
  EXPECT_EQ(store.getIntegerForKey("i"), 0);
  EXPECT_EQ(store.getStringForKey("i"), "text");
}

// One damaged value must not cost every other setting.
TEST_F(SettingsStoreTest, AnUnreadableValueCostsOnlyItsKeyAndTheFileIsKeptInACopy) {
  // 4294967296 is 2^32, which cut down to 32 bits would silently become 0, and [1] is no integer
  // at all. Both keys must be dropped while their neighbours load.
  const std::string contents = R"({"format":"zeffolo-settings","version":1,"values":{)"
                               R"("Speed":{"type":"int","value":"4"},)"
                               R"("Size1":{"type":"int","value":4294967296},)"
                               R"("Contrast":{"type":"int","value":[1]},)"
                               R"("isFirstTime":{"type":"bool","value":true}}})";
  writeFile(file(), contents);
  SettingsStore store;
  store.useFolder(folder_.string());
  EXPECT_EQ(store.getIntegerForKey("Speed"), 4);  // stored as text, read without loss
  EXPECT_FALSE(store.hasKey("Size1"));
  EXPECT_FALSE(store.hasKey("Contrast"));
  EXPECT_TRUE(store.getBoolForKey("isFirstTime"));
  EXPECT_TRUE(logged("unreadable value under \"Size1\""));
  EXPECT_TRUE(logged("unreadable value under \"Contrast\""));
  const fs::path copy = folder_ / (std::string(SettingsStore::kFileName) + ".bad-1");
  EXPECT_EQ(readFile(copy), contents);
  // With only some values unreadable the file is copied and stays where it is, unlike a file that
  // is bad as a whole, which is moved.
  EXPECT_EQ(readFile(file()), contents);
}

// A FIFO would block the start for ever, a huge or deeply nested file would
// take seconds and gigabytes to refuse: each is set aside unread.
TEST_F(SettingsStoreTest, OnlyARegularFileOfASaneSizeAndDepthIsRead) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  // Opening a FIFO for reading waits for a writer, so the type has to be checked before the open.
  // The large file is one byte over the limit, to test the limit itself, and the deep one is 10000
  // opening brackets, refused for its nesting and not its size.
  const Case cases[] = {
      {"fifo", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0); }, "is not a regular file"},
      {"folder", [&] { fs::create_directory(file()); }, "is not a regular file"},
      {"too large", [&] { writeFile(file(), std::string(SettingsStore::kLargestFile + 1, '[')); },
       "is larger than"},
      {"too deep", [&] { writeFile(file(), std::string(10000, '[')); }, "nested deeper"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    logs_.clear();
    SettingsStore store;
    store.useFolder(folder_.string());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_TRUE(logged(c.why));
    // symlink_status looks at the directory entry itself, without opening it or following a link.
    // Files set aside by earlier cases stay in the folder, so the FIFO is .bad-1, the folder
    // .bad-2 and so on.
    EXPECT_TRUE(fs::exists(fs::symlink_status(
        folder_ / (std::string(SettingsStore::kFileName) + ".bad-" + std::to_string(++n)))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(file())));
    // And the store works on: a flush writes a fresh file.
    store.setIntegerForKey("Speed", 2);
    ASSERT_TRUE(store.flush());
    // The next case creates its own entry at this path, and create_directory would fail on a name
    // held by a regular file.
    fs::remove(file());
  }
}

TEST_F(SettingsStoreTest, AMissingFileIsAnEmptyStoreAndFlushCreatesTheFolder) {
  // Two levels are missing, so the flush has to create the parent as well as the folder itself.
  fs::path nested = folder_ / "not" / "yet";
  SettingsStore store;
  store.useFolder(nested.string());
  EXPECT_EQ(store.size(), 0u);
  EXPECT_TRUE(logged("no file"));
  store.setIntegerForKey("Speed", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(fs::exists(nested / SettingsStore::kFileName));
}

TEST_F(SettingsStoreTest, ABadFileIsMovedAsideNeverDeletedAndReadsEmpty) {
  std::string good;
  {
    SettingsStore store;
    store.useFolder(folder_.string());
    store.setIntegerForKey("Speed", 4);
    store.setStringForKey("name", "a fairly long value so that half of the file is cut");
    ASSERT_TRUE(store.flush());
    // Taken from a real save, so that the truncated case is a valid store file cut in half.
    good = readFile(file());
  }
  struct Case {
    const char* name;
    std::string contents;
  };
  // The garbage string is given its length of 11 because it contains zero bytes; without it the
  // string would end after the first 8. The last case is valid JSON but lacks the format, version
  // and values members the store writes.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff", 11)},
      {"empty", ""},
      {"other JSON", R"({"Speed": 4})"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The contents must differ from case to case: a bad file seen before is not kept a second
    // time, and the numbering expected below would then be off.
    ++n;
    writeFile(file(), c.contents);
    logs_.clear();
    SettingsStore store;
    store.useFolder(folder_.string());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.getIntegerForKey("Speed"), 0);
    fs::path aside =
        folder_ / (std::string(SettingsStore::kFileName) + ".bad-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(readFile(aside), c.contents);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_TRUE(logged("moved it aside to " + aside.string()));
  }
  // Every earlier bad file is still there, each under its own name.
  EXPECT_EQ(folderEntries().size(), std::size(cases));
}

TEST_F(SettingsStoreTest, AStaleTemporaryFileFromAnInterruptedWriteIsIgnored) {
  {
    SettingsStore store;
    store.useFolder(folder_.string());
    store.setIntegerForKey("Speed", 4);
    ASSERT_TRUE(store.flush());
  }
  // A crash after writing half of the temporary file, before the rename.
  writeFile(folder_ / (std::string(SettingsStore::kFileName) + ".tmp"),
            R"({"format":"zeffolo-set)");
  SettingsStore store;
  store.useFolder(folder_.string());
  EXPECT_EQ(store.getIntegerForKey("Speed"), 4);
  store.setIntegerForKey("Speed", 1);
  ASSERT_TRUE(store.flush());
  store.reload();
  EXPECT_EQ(store.getIntegerForKey("Speed"), 1);
  // The leftover temporary file must be gone as well, not merely ignored.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{SettingsStore::kFileName});
}

TEST_F(SettingsStoreTest, AFailedRenameLeavesTheOldFileWhole) {
  SettingsStore store;
  store.useFolder(folder_.string());
  store.setIntegerForKey("Speed", 4);
  store.setBoolForKey("isFirstTime", true);
  ASSERT_TRUE(store.flush());
  const std::string before = readFile(file());

  // Fails the way rename() does, returning -1 with errno set, so the save breaks at the step that
  // would put the new file in place.
  engine::detail::setSettingsRenameForTesting([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  store.setIntegerForKey("Speed", 1);
  // An EXPECT and not an ASSERT, since the test must go on to remove the hook even if this check
  // fails.
  EXPECT_FALSE(store.flush());
  engine::detail::setSettingsRenameForTesting({});

  EXPECT_EQ(readFile(file()), before);
  EXPECT_TRUE(logged("cannot replace"));
  // The failed save must also clean up its own temporary file.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{SettingsStore::kFileName});
  // Memory still holds the unsaved 1; reloading drops it, so the 4 read next comes from the old
  // file.
  store.reload();
  EXPECT_EQ(store.getIntegerForKey("Speed"), 4);
  EXPECT_TRUE(store.getBoolForKey("isFirstTime"));
}

TEST_F(SettingsStoreTest, WritesAndFlushesAreRecordedAsStoreEvents) {
  std::vector<nlohmann::json> events;
  auto previous =
      engine::setEventSink([&](double, std::string_view kind, const nlohmann::json& details) {
        if (kind == "store") events.push_back(details);
      });
  SettingsStore store;
  store.useFolder(folder_.string());
  store.setBoolForKey("isAdColonyAdAvailable", true);
  store.setIntegerForKey("Speed", 4);
  store.setFloatForKey("AdScaleRatio", 1.0f);
  store.setStringForKey("1000", "face.atlas");
  store.flush();
  // The sink refers to the local events vector, so it has to be replaced before the test returns.
  engine::setEventSink(previous);

  // Order counts: one event per set call, then the flush, which has no key or value. 1.0f compares
  // equal to the double 1.0, whereas a value like 0.1f, widened to double, would not equal 0.1.
  const std::vector<nlohmann::json> expected = {
      {{"key", "isAdColonyAdAvailable"}, {"type", "bool"}, {"value", true}},
      {{"key", "Speed"}, {"type", "int"}, {"value", 4}},
      {{"key", "AdScaleRatio"}, {"type", "float"}, {"value", 1.0}},
      {{"key", "1000"}, {"type", "string"}, {"value", "face.atlas"}},
      {{"type", "flush"}},
  };
  EXPECT_EQ(events, expected);
}

// The hosts take --data as typed, so the folder may be relative, and they put
// the asset folders on the search path: the store's own file must still be
// the one read back, not looked for among the assets (and moved aside as
// unreadable when it is not found there).
TEST_F(SettingsStoreTest, ARelativeFolderSurvivesARestartWithAssetSearchPaths) {
  auto& files = engine::Files::shared();
  const auto savedPaths = files.searchPaths();
  const fs::path savedCwd = fs::current_path();
  fs::create_directories(folder_ / "assets");
  files.setSearchPaths({(folder_ / "assets").string()});
  fs::current_path(folder_);

  SettingsStore store;
  store.useFolder("data");
  store.setIntegerForKey("Speed", 4);
  // Results are only collected here and asserted after the working directory and search paths are
  // restored, because a failing ASSERT returns at once and would leave later tests running with
  // the changed ones.
  const bool flushed = store.flush();
  SettingsStore restarted;
  restarted.useFolder("data");
  const int speed = restarted.getIntegerForKey("Speed");

  fs::current_path(savedCwd);
  files.setSearchPaths(savedPaths);
  ASSERT_TRUE(flushed);
  EXPECT_EQ(speed, 4);
  EXPECT_FALSE(fs::exists(folder_ / "data" / "settings.json.bad-1"));
}

TEST_F(SettingsStoreTest, SharedStoreCanBePointedAtAFolderAndReloaded) {
  SettingsStore& shared = SettingsStore::shared();
  shared.useFolder(folder_.string());
  shared.setIntegerForKey("Contrast", 3);
  ASSERT_TRUE(shared.flush());
  // Never flushed, so reload() must discard this 1 and bring back the 3 from the file.
  shared.setIntegerForKey("Contrast", 1);
  shared.reload();
  EXPECT_EQ(SettingsStore::shared().getIntegerForKey("Contrast"), 3);
  EXPECT_EQ(shared.filePath(), file().string());
}

}  // namespace
