// The game's persistent settings: typed values by key, kept in one JSON file
// in the writable folder. A key that was never written, or that holds another
// type, reads as the default (false, 0, 0.0f, empty).
//
// Not thread-safe by design: the game reads and writes it from the main
// thread only. Callbacks from other threads post their writes to the main
// thread first.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
 public:
  // The file inside the folder.
  static constexpr const char* kFileName = "settings.json";

  // The process-wide store. On first use it loads from
  // Files::shared().writablePath() unless useFolder() came first.
  static SettingsStore& shared();

  SettingsStore() = default;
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

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setFloatForKey(const std::string& key, float value);
  void setStringForKey(const std::string& key, const std::string& value);

  // Writes the whole store to its file atomically: a temporary file in the
  // same folder, fsync, rename over the old file, fsync of the folder. On
  // failure the old file is left whole, a line is logged and false returned.
  bool flush();

  bool hasKey(const std::string& key);
  std::size_t size();
  // Full path of the store's file.
  std::string filePath();

 private:
  using Value = std::variant<bool, int, float, std::string>;

  void ensureLoaded();
  void load();
  template <typename T>
  T read(const std::string& key, T defaultValue);
  void write(const std::string& key, Value value);

  std::string folder_;  // empty: Files::shared().writablePath()
  bool loaded_ = false;
  std::map<std::string, Value> values_;
};

}  // namespace engine
