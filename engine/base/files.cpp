/*
 * Resolves asset names to paths, reads files into memory and settles which folder is written to. A
 * read by name goes through fullPathFor and then readFileUpTo, so a name that resolves nowhere is
 * never opened. The paths have no lock: set them before other threads read through the same
 * instance.
 */
#include "engine/base/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

Files& Files::shared() {
  static Files instance;
  return instance;
}

void Files::setSearchPaths(std::vector<std::string> folders) {
  searchPaths_ = std::move(folders);
}

void Files::setWritablePath(std::string folder) {
  writablePath_ = std::move(folder);
}

std::string Files::defaultDataFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return (fs::path(xdg) / "zeffolo").string();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return (fs::path(home) / ".local" / "share" / "zeffolo").string();
  }
  return (fs::temp_directory_path() / "zeffolo").string();
}

const std::string& Files::writablePath() {
  if (writablePath_.empty()) writablePath_ = defaultDataFolder();
  std::error_code ec;
  // Runs on every call, so a folder deleted meanwhile comes back. A failure stays in ec and the
  // path is returned all the same.
  fs::create_directories(writablePath_, ec);
  return writablePath_;
}

std::string Files::fullPathFor(const std::string& name) const {
  if (name.empty()) return {};
  std::error_code ec;
  fs::path p(name);
  if (p.is_absolute()) return fs::is_regular_file(p, ec) ? name : std::string();
  for (const auto& folder : searchPaths_) {
    fs::path candidate = fs::path(folder) / p;
    // The first folder holding a regular file wins; a directory of that name is passed over.
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  // The working directory is tried only when no search paths are set.
  if (searchPaths_.empty() && fs::is_regular_file(p, ec)) return name;
  return {};
}

// Read in large blocks: byte by byte through the stream's iterators, a
// picture or a sound of a few hundred kilobytes costs a frame or more.
std::optional<std::vector<std::uint8_t>> readFileUpTo(const std::string& path,
                                                      std::size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data;
  // The size on disk, as a guess to reserve for; the file is still read to
  // its end (or to maxBytes), whatever it holds by then.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) data.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)));
  constexpr std::size_t kBlock = 64 * 1024;
  while (data.size() < maxBytes) {
    const std::size_t at = data.size();
    // Without a limit, a file of 150,000 bytes arrives as 65,536, 65,536 and 18,928; the last
    // falls short of the block and ends the loop. With maxBytes 100, one read of 100 fills the
    // quota.
    const std::size_t want = std::min(kBlock, maxBytes - at);
    data.resize(at + want);
    in.read(reinterpret_cast<char*>(data.data() + at), static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    data.resize(at + got);
    if (got < want) break;
  }
  // Reaching the end sets eofbit and failbit but not badbit, so a short last block still counts as
  // success.
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::vector<std::uint8_t>> Files::readBytes(const std::string& name) const {
  std::string path = fullPathFor(name);
  if (path.empty()) return std::nullopt;
  return readFileUpTo(path, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> Files::readText(const std::string& name) const {
  auto bytes = readBytes(name);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
