// The game's persistent settings: typed values by key, kept in one JSON file
// in the writable folder. A key that was never written reads as the default
// (false, 0, 0.0f, empty). A key that holds another type is logged and read
// where that loses nothing ("5" as 5, 1 as true), else as never written; what
// could not be read is kept in a "<file>.bad-N" copy beside the file, once
// for the same bytes, a few copies at most.
//
// Not thread-safe by design: the game reads and writes it from the main
// thread only. Callbacks from other threads post their writes to the main
// thread first. Once startWriter() has run, a flush hands a snapshot of the
// whole store to a writer thread and returns at once; the writer writes the
// newest snapshot it has (snapshots handed over while it is busy become one
// write), and each frame start reports, as a "store" event of type
// "on-disk", the number of the last flush that is on disk.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
 public:
  // The file inside the folder.
  static constexpr const char* kFileName = "settings.json";
  // A real store is a few kilobytes; a file past this is not one of ours
  // and is set aside unread. Bytes.
  static constexpr std::size_t kLargestFile = 4u << 20;
  // Copies of bad files kept beside the file ("<file>.bad-1" ...): one per
  // distinct bad file, and the oldest gives way to a new one past this.
  static constexpr int kBadCopies = 4;

  // The process-wide store. On first use it loads from
  // Files::shared().writablePath() unless useFolder() came first.
  static SettingsStore& shared();

  SettingsStore() = default;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Keeps the store in `folder` (empty: the engine's writable folder) and
  // reloads it from there, dropping every value not yet flushed. Hosts call
  // it at start; tests call it to point at a temporary folder and to
  // simulate a restart.
  void useFolder(std::string folder);
  // Reloads from the current folder, as a restart would.
  void reload();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});

  // The value when the key holds one that reads as this type, else nothing
  // (never written, or unreadable as this type).
  std::optional<bool> findBool(const std::string& key);
  std::optional<int> findInteger(const std::string& key);

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setStringForKey(const std::string& key, const std::string& value);

  // Writes the whole store to its file atomically: a temporary file in the
  // same folder, fsync, rename over the old file, fsync of the folder. On
  // failure the old file is left whole, a line is logged and false returned.
  // With the writer running the write happens there: true means handed over,
  // and a failure is logged at a frame start.
  bool flush();

  // --- Writing off the main thread ---
  // From now on flushes go to a writer thread. With `reportEachFrame` every
  // frame start waits for the snapshots handed over before it, so what is
  // reported follows the frame clock alone (headless runs); without, it
  // reports what has landed and never waits (a real display).
  void startWriter(bool reportEachFrame);
  // Waits for the last snapshot, then ends the writer; flushes write in
  // place again. Hosts call it at exit.
  void stopWriter();
  // Blocks until every snapshot handed over is on disk or has failed. For
  // pause, the background and exit, never for a frame.
  void waitUntilWritten();
  // Flushes handed over, and the number of the last one on disk (0: none).
  std::uint64_t snapshotsHandedOver() const;
  std::uint64_t snapshotsOnDisk() const;

  // The store's file as last seen: what a save compares with the file it is
  // about to replace, to tell another writer's work from this store's own.
  struct FileIdentity {
    bool known = false;  // false: could not be looked at
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
  };

  bool hasKey(const std::string& key);
  std::size_t size();
  // Full path of the store's file.
  std::string filePath();

 private:
  using Value = std::variant<bool, int, float, std::string>;

  struct Writer {
    struct Snapshot {
      std::uint64_t number = 0;
      std::string path;
      // A copy of the values, made into the file's text by the writer:
      // copying is far cheaper than writing the text in the frame.
      std::map<std::string, Value> values;
    };
    mutable std::mutex mutex;
    std::condition_variable wake;  // a snapshot or the stop
    std::condition_variable idle;  // a snapshot done
    std::optional<Snapshot> pending;
    std::uint64_t handedOver = 0;
    std::uint64_t done = 0;             // written or failed
    std::uint64_t onDisk = 0;           // written
    std::uint64_t reported = 0;         // main thread only
    std::vector<std::string> messages;  // for the log: failures, and what a write found
    FileIdentity* identity = nullptr;   // the store's onDisk_, used by the thread between
                                        // a handover and its done
    bool writing = false;
    bool stopping = false;
    bool waitEachFrame = false;
    std::thread thread;
  };

  static std::string fileTextOf(const std::map<std::string, Value>& values);
  struct WriteResult {
    bool ok = false;
    std::string message;  // why it failed, or what it found; may be empty on success
  };
  static WriteResult writeFile(const std::string& path, const std::string& data,
                               FileIdentity& known);
  void sweepTemporaryFiles();
  void onFrameStart();
  void reportWritten();
  void ensureLoaded();
  void load();
  template <typename T>
  std::optional<T> find(const std::string& key);
  template <typename T>
  T read(const std::string& key, T defaultValue);
  void keepBadCopy();
  void write(const std::string& key, Value value);

  std::string folder_;  // empty: Files::shared().writablePath()
  bool loaded_ = false;
  std::map<std::string, Value> values_;
  std::set<std::string> reported_;  // key and wanted type of each mismatch logged
  std::string badCopy_;             // the copy kept in this load, "-" when it failed
  FileIdentity onDisk_;
  std::unique_ptr<Writer> writer_;
  std::uint64_t hook_ = 0;  // the frame-start report, while the writer runs
};

}  // namespace engine
