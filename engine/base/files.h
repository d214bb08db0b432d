// Where files live: read-only asset folders searched in order, and one
// writable folder for settings and saved pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// At most the first `maxBytes` of the file at `path`, a plain path that no
// search paths are applied to (safe on any thread); nothing when it cannot be
// read.
std::optional<std::vector<std::uint8_t>> readFileUpTo(const std::string& path,
                                                      std::size_t maxBytes);

class Files {
 public:
  static Files& shared();

  // Folders searched, in order, for a relative asset name.
  void setSearchPaths(std::vector<std::string> folders);
  const std::vector<std::string>& searchPaths() const { return searchPaths_; }

  // The folder the game may write into (created on demand). Defaults to the
  // user's data folder: $XDG_DATA_HOME/zeffolo or ~/.local/share/zeffolo.
  void setWritablePath(std::string folder);
  const std::string& writablePath();

  // Full path of an asset: an absolute name is kept as it is, a relative one
  // is looked up in the search paths. Empty when no such file exists.
  std::string fullPathFor(const std::string& name) const;
  bool exists(const std::string& name) const { return !fullPathFor(name).empty(); }

  // The whole file, or nothing when it cannot be read.
  std::optional<std::vector<std::uint8_t>> readBytes(const std::string& name) const;
  std::optional<std::string> readText(const std::string& name) const;

  // The user's data folder for this game (without creating it).
  static std::string defaultDataFolder();

 private:
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
};

}  // namespace engine
