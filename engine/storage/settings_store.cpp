#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/frame_hooks.h"
#include "engine/base/log.h"
#include "engine/storage/detail/settings_file.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace detail {
namespace {

RenameFunction& renameRef() {
  static RenameFunction fn;
  return fn;
}

int renameFile(const std::string& from, const std::string& to) {
  if (renameRef()) return renameRef()(from.c_str(), to.c_str());
  return ::rename(from.c_str(), to.c_str());
}

}  // namespace

std::function<void()>& writeGateRef() {
  static std::function<void()> gate;
  return gate;
}

std::function<void()> setSettingsWriteGateForTesting(std::function<void()> gate) {
  std::function<void()> old = std::move(writeGateRef());
  writeGateRef() = std::move(gate);
  return old;
}

RenameFunction setSettingsRenameForTesting(RenameFunction rename) {
  RenameFunction old = std::move(renameRef());
  renameRef() = std::move(rename);
  return old;
}

}  // namespace detail

namespace {

// File layout, version 1:
//   {"format": "zeffolo-settings", "version": 1,
//    "values": {"Speed": {"type": "int", "value": 4}, ...}}
// Each value carries its type so a bool never comes back as an int.
constexpr const char* kFormatName = "zeffolo-settings";
constexpr int kFormatVersion = 1;

const char* typeName(std::size_t index) {
  switch (index) {
    case 0:
      return "bool";
    case 1:
      return "int";
    case 2:
      return "float";
    default:
      return "string";
  }
}

// JSON has no NaN or infinity; those floats are kept as text.
json floatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return static_cast<double>(value);
}

std::optional<float> floatFromJson(const json& value) {
  if (value.is_number()) return static_cast<float>(value.get<double>());
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
  }
  return std::nullopt;
}

json valueToJson(const std::variant<bool, int, float, std::string>& value) {
  switch (value.index()) {
    case 0:
      return std::get<bool>(value);
    case 1:
      return std::get<int>(value);
    case 2:
      return floatToJson(std::get<float>(value));
    default:
      return std::get<std::string>(value);
  }
}

std::optional<int> intFromJson(const json& value) {
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(u);
  }
  if (!value.is_number_integer()) return std::nullopt;
  auto i = value.get<std::int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(i);
}

// Reads one entry; nothing when it is not one of ours. A value that does not
// match its declared type is kept as what it is (a reader may still convert
// it without loss); one that is none of our types cannot be kept.
std::optional<std::variant<bool, int, float, std::string>> entryFromJson(const json& entry) {
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
    return std::nullopt;
  const json& type = entry["type"];
  const json& value = entry["value"];
  if (!type.is_string()) return std::nullopt;
  const auto& name = type.get_ref<const std::string&>();
  if (name == "float") {
    if (auto f = floatFromJson(value)) return *f;
  }
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) {
    if (auto i = intFromJson(value)) return *i;
    return std::nullopt;
  }
  if (value.is_number_float()) return static_cast<float>(value.get<double>());
  if (value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

// Deeper than our own layout (three levels) by a margin; JSON nested beyond
// it is not ours, and refusing it early spares the parser.
constexpr int kDeepestNesting = 16;

bool nestedTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The store's file is read where it is, never through the asset search
// path: a relative data folder would otherwise be looked for among the
// assets, not found, and the good file moved aside as unreadable.
//
// Only a regular file of a sane size is read: a FIFO at the path would block
// the start for ever, and a huge file would take the start and every flush
// with it. `problem` says why nothing was read.
std::optional<std::string> readStoreFile(const std::string& path, std::string& problem) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = "cannot be read";
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    problem = "is not a regular file";
    return std::nullopt;
  }
  if (st.st_size > static_cast<off_t>(SettingsStore::kLargestFile)) {
    ::close(fd);
    problem = "is larger than " + std::to_string(SettingsStore::kLargestFile) + " bytes";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      problem = "cannot be read";
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > SettingsStore::kLargestFile) {  // grew while being read
      ::close(fd);
      problem = "is larger than " + std::to_string(SettingsStore::kLargestFile) + " bytes";
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Identical contents, read as the store reads (a regular file of a sane
// size); a bad file that is not one cannot be compared and counts as new.
bool sameContents(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(a, ec)) ||
      !fs::is_regular_file(fs::symlink_status(b, ec)))
    return false;
  const auto sizeA = fs::file_size(a, ec);
  if (ec) return false;
  const auto sizeB = fs::file_size(b, ec);
  if (ec || sizeA != sizeB || sizeA > SettingsStore::kLargestFile) return false;
  std::string problem;
  auto textA = readStoreFile(a, problem);
  auto textB = readStoreFile(b, problem);
  return textA && textB && *textA == *textB;
}

std::string badCopyName(const std::string& path, int n) {
  return path + ".bad-" + std::to_string(n);
}

// Where a bad file goes: "<file>.bad-1" up to "<file>.bad-<kBadCopies>".
// Nothing when one of them already holds the same bytes: a value that stays
// wrong in the store would otherwise be copied again at every start. With
// every place taken the oldest copy gives way.
struct AsidePlace {
  std::string name;  // empty: none needed or none free
  bool duplicate = false;
  std::string keptAs;    // with `duplicate`: the copy that holds the same bytes
  std::string replaced;  // the oldest copy removed to make room
};

AsidePlace asidePlace(const std::string& path) {
  AsidePlace place;
  std::error_code ec;
  std::string oldest;
  fs::file_time_type oldestTime = fs::file_time_type::max();
  for (int n = 1; n <= SettingsStore::kBadCopies; ++n) {
    const std::string candidate = badCopyName(path, n);
    const auto status = fs::symlink_status(candidate, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return place;
    if (!fs::exists(status)) {
      if (place.name.empty()) place.name = candidate;
      continue;
    }
    if (sameContents(path, candidate)) {
      place.name.clear();
      place.duplicate = true;
      place.keptAs = candidate;
      return place;
    }
    // Only a copy that removing cannot take more with it (a file, a link,
    // an empty folder) may give way.
    const bool removable = !fs::is_directory(status) || fs::is_empty(candidate, ec);
    const auto time = fs::last_write_time(candidate, ec);
    if (!ec && removable && time < oldestTime) {
      oldestTime = time;
      oldest = candidate;
    }
  }
  if (place.name.empty() && !oldest.empty() && fs::remove(oldest, ec)) {
    place.name = oldest;
    place.replaced = oldest;
  }
  return place;
}

SettingsStore::FileIdentity identityOf(const struct stat& st) {
  SettingsStore::FileIdentity id;
  id.known = true;
  id.exists = true;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

// The file at `path` as it stands now.
SettingsStore::FileIdentity identityAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return identityOf(st);
  SettingsStore::FileIdentity none;
  none.known = errno == ENOENT;
  return none;
}

bool sameFile(const SettingsStore::FileIdentity& a, const SettingsStore::FileIdentity& b) {
  if (a.exists != b.exists) return false;
  return !a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                       a.modifiedNs == b.modifiedNs);
}

constexpr const char* kTempInfix = ".tmp-";

// "<file>.tmp-<process>-<n>": a name of this process alone, so two copies of
// the game on one folder never write into each other's file, and new for
// every write, so whatever was left at an older name (a file, a link, a
// folder) is stepped around.
int openTemporary(const std::string& path, std::string& temp) {
  static std::atomic<std::uint32_t> next{0};
  for (int tries = 0; tries < 64; ++tries) {
    temp = path + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(next++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

SettingsStore& SettingsStore::shared() {
  static SettingsStore instance;
  return instance;
}

void SettingsStore::useFolder(std::string folder) {
  folder_ = std::move(folder);
  load();
}

void SettingsStore::reload() {
  load();
}

std::string SettingsStore::filePath() {
  const std::string& folder = folder_.empty() ? Files::shared().writablePath() : folder_;
  return (fs::path(folder) / kFileName).string();
}

void SettingsStore::ensureLoaded() {
  if (!loaded_) load();
}

void SettingsStore::load() {
  waitUntilWritten();
  loaded_ = true;
  values_.clear();
  reported_.clear();
  badCopy_.clear();
  const std::string path = filePath();
  sweepTemporaryFiles();
  // Taken before reading: a writer that replaces the file while it is read
  // is then noticed at the next save.
  onDisk_ = identityAt(path);
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec)) && !fs::exists(path, ec)) {
    log("Settings: no file at %s yet, starting with an empty store", path.c_str());
    return;
  }

  std::string problem;
  json root;
  if (auto text = readStoreFile(path, problem); !text) {
    // problem says why
  } else if (text->empty()) {
    problem = "is empty";
  } else if (nestedTooDeep(*text)) {
    problem = "is nested deeper than " + std::to_string(kDeepestNesting) + " levels";
  } else {
    root = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) problem = "is not valid JSON (truncated or garbage)";
  }

  std::map<std::string, Value> loaded;
  std::vector<std::string> unreadable;
  if (problem.empty()) {
    if (!root.is_object() || root.value("format", json()) != kFormatName ||
        root.value("version", json()) != kFormatVersion || !root.contains("values") ||
        !root["values"].is_object()) {
      problem = "is not a settings file of this game";
    } else {
      for (const auto& [key, entry] : root["values"].items()) {
        if (auto value = entryFromJson(entry)) {
          loaded.emplace(key, std::move(*value));
        } else {
          unreadable.push_back(key);
        }
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    // One bad value costs that key alone; the file as it was is kept.
    for (const auto& key : unreadable) {
      log("Settings: %s has an unreadable value under \"%s\"; that key reads as never written",
          path.c_str(), key.c_str());
      keepBadCopy();
    }
    return;
  }

  // Keep the bad file for whoever wants to look at it; the next flush would
  // otherwise replace it.
  const AsidePlace place = asidePlace(path);
  if (place.duplicate) {
    // Its bytes are kept already; this copy of them only stands in the way.
    fs::remove(path, ec);
    log("Settings: %s %s; a copy of the same bytes is kept already as %s; started with an empty "
        "store",
        path.c_str(), problem.c_str(), place.keptAs.c_str());
  } else if (!place.name.empty() && detail::renameFile(path, place.name) == 0) {
    log("Settings: %s %s; moved it aside to %s%s and started with an empty store", path.c_str(),
        problem.c_str(), place.name.c_str(),
        place.replaced.empty() ? "" : " (in place of the oldest copy)");
  } else {
    log("Settings: %s %s and could not be moved aside (%s); starting with an empty store",
        path.c_str(), problem.c_str(),
        place.name.empty() ? "no place for another copy" : std::strerror(errno));
  }
}

void SettingsStore::keepBadCopy() {
  if (!badCopy_.empty()) return;  // one copy per load holds all it could not read
  const std::string path = filePath();
  const AsidePlace place = asidePlace(path);
  std::error_code ec;
  if (place.duplicate) {
    badCopy_ = "-";
    log("Settings: a copy of %s as it is now is kept already as %s", path.c_str(),
        place.keptAs.c_str());
  } else if (!place.name.empty() && fs::copy_file(path, place.name, ec)) {
    badCopy_ = place.name;
    log("Settings: kept a copy of %s as %s%s", path.c_str(), place.name.c_str(),
        place.replaced.empty() ? "" : " (in place of the oldest copy)");
  } else {
    badCopy_ = "-";
    log("Settings: could not keep a copy of %s (%s)", path.c_str(),
        place.name.empty() ? "no place for another copy" : ec.message().c_str());
  }
}

namespace {

// Conversions a reader accepts for a value stored as another type: only
// those that lose nothing ("5" -> 5, 1 -> true, 3 -> 3.0f).
template <typename T>
std::optional<T> convert(const std::variant<bool, int, float, std::string>& v);

std::optional<int> intFromText(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <>
std::optional<bool> convert<bool>(const std::variant<bool, int, float, std::string>& v) {
  if (const int* i = std::get_if<int>(&v); i && (*i == 0 || *i == 1)) return *i == 1;
  if (const float* f = std::get_if<float>(&v); f && (*f == 0.0f || *f == 1.0f)) return *f == 1.0f;
  if (const std::string* s = std::get_if<std::string>(&v)) {
    if (*s == "true" || *s == "1") return true;
    if (*s == "false" || *s == "0") return false;
  }
  return std::nullopt;
}

template <>
std::optional<int> convert<int>(const std::variant<bool, int, float, std::string>& v) {
  if (const bool* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const float* f = std::get_if<float>(&v)) {
    if (std::isfinite(*f) && std::trunc(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
      return static_cast<int>(*f);
    return std::nullopt;
  }
  if (const std::string* s = std::get_if<std::string>(&v)) return intFromText(*s);
  return std::nullopt;
}

template <>
std::optional<float> convert<float>(const std::variant<bool, int, float, std::string>& v) {
  if (const int* i = std::get_if<int>(&v)) {
    const float f = static_cast<float>(*i);
    if (static_cast<double>(f) == static_cast<double>(*i)) return f;
    return std::nullopt;
  }
  if (const std::string* s = std::get_if<std::string>(&v)) {
    if (auto i = intFromText(*s)) return convert<float>(*i);
  }
  return std::nullopt;
}

template <>
std::optional<std::string> convert<std::string>(
    const std::variant<bool, int, float, std::string>& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  return std::nullopt;
}

}  // namespace

template <typename T>
std::optional<T> SettingsStore::find(const std::string& key) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  // Stored as another type: a hand-edited file, another version, or a
  // caller that changed its mind. Say so once per key and type.
  const std::size_t wanted = Value(T{}).index();
  const bool first = reported_.insert(key + '\n' + typeName(wanted)).second;
  auto converted = convert<T>(it->second);
  if (first) {
    log("Settings: \"%s\" holds a %s where a %s was asked for; %s", key.c_str(),
        typeName(it->second.index()), typeName(wanted),
        converted ? "read it without loss" : "it reads as never written");
  }
  if (!converted) keepBadCopy();
  return converted;
}

template <typename T>
T SettingsStore::read(const std::string& key, T defaultValue) {
  return find<T>(key).value_or(std::move(defaultValue));
}

std::optional<bool> SettingsStore::findBool(const std::string& key) {
  return find<bool>(key);
}
std::optional<int> SettingsStore::findInteger(const std::string& key) {
  return find<int>(key);
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
  return read<bool>(key, defaultValue);
}
int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
  return read<int>(key, defaultValue);
}
float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) {
  return read<float>(key, defaultValue);
}
std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) {
  return read<std::string>(key, defaultValue);
}

void SettingsStore::write(const std::string& key, Value value) {
  ensureLoaded();
  emitEvent("store",
            {{"key", key}, {"type", typeName(value.index())}, {"value", valueToJson(value)}});
  values_.insert_or_assign(key, std::move(value));
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
  write(key, value);
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
  write(key, value);
}
void SettingsStore::setFloatForKey(const std::string& key, float value) {
  write(key, value);
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
  write(key, value);
}

bool SettingsStore::hasKey(const std::string& key) {
  ensureLoaded();
  return values_.count(key) != 0;
}

std::size_t SettingsStore::size() {
  ensureLoaded();
  return values_.size();
}

std::string SettingsStore::fileTextOf(const std::map<std::string, Value>& values) {
  json entries = json::object();
  for (const auto& [key, value] : values) {
    entries[key] = {{"type", typeName(value.index())}, {"value", valueToJson(value)}};
  }
  json root = {
      {"format", kFormatName}, {"version", kFormatVersion}, {"values", std::move(entries)}};
  // Invalid UTF-8 in a string value is replaced rather than thrown on.
  return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// Writes `data` as the file at `path` atomically. Any thread: it touches no
// member and logs nothing; what went wrong, or what it found, comes back as
// text. `known` is the file as this store last read or wrote it, and becomes
// the file this write leaves.
SettingsStore::WriteResult SettingsStore::writeFile(const std::string& path,
                                                    const std::string& data, FileIdentity& known) {
  if (auto& gate = detail::writeGateRef()) gate();
  const std::string folder = fs::path(path).parent_path().string();
  std::error_code ec;
  fs::create_directories(folder, ec);

  // What a failed write leaves: the file as it was before this save (or as
  // another writer left it), never a part of this save.
  constexpr const char* kNotReached = "; this save did not reach the stored file";
  std::string temp;
  int fd = openTemporary(path, temp);
  if (fd < 0)
    return {false, "cannot write " + temp + " (" + std::strerror(errno) + ")" + kNotReached};
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int savedErrno = errno;
  struct stat written {};
  ok = ok && ::fstat(fd, &written) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return {false, "writing " + temp + " failed (" + std::strerror(savedErrno) + ")" + kNotReached};
  }
  // Another writer on the same folder (a second copy of the game) replaced
  // the file since this store last saw it: its values are about to be
  // replaced by this save, and the log says so rather than staying silent.
  std::string note;
  const FileIdentity before = identityAt(path);
  if (known.known && before.known && !sameFile(known, before)) {
    note = path +
           " was changed by another writer since this copy of the game last read or "
           "wrote it; this save replaces that change";
  }
  if (detail::renameFile(temp, path) != 0) {
    savedErrno = errno;
    ::unlink(temp.c_str());
    known = identityAt(path);
    return {false, "cannot replace " + path + " (" + std::strerror(savedErrno) + ")" + kNotReached};
  }
  known = identityOf(written);
  // The rename is only durable once the folder itself is on disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return {true, note};
}

// Temporary files a killed process left behind: the old fixed name, and
// names of processes that are gone. A live process's are left alone, and a
// folder or anything else that removing would take more with it too.
void SettingsStore::sweepTemporaryFiles() {
  const fs::path file = filePath();
  const std::string prefix = file.filename().string() + kTempInfix;
  const std::string oldName = file.filename().string() + ".tmp";
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    bool stale = name == oldName;
    if (!stale && name.rfind(prefix, 0) == 0) {
      const std::string rest = name.substr(prefix.size());
      long pid = 0;
      auto [tail, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
      stale = error == std::errc() && tail != rest.data() + rest.size() && *tail == '-' &&
              pid > 0 && pid != static_cast<long>(::getpid()) &&
              ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    }
    if (!stale) continue;
    std::error_code statusError;
    const auto status = it->symlink_status(statusError);
    if (statusError || fs::is_directory(status)) continue;
    if (fs::remove(it->path(), statusError)) ++removed;
  }
  if (removed > 0)
    log("Settings: removed %d temporary file%s that an interrupted save left beside %s", removed,
        removed == 1 ? "" : "s", file.string().c_str());
}

bool SettingsStore::flush() {
  ensureLoaded();
  emitEvent("store", {{"type", "flush"}});
  if (writer_) {
    Writer::Snapshot next{0, filePath(), values_};
    {
      std::lock_guard<std::mutex> lock(writer_->mutex);
      // Only the newest snapshot matters: it holds everything older ones did.
      next.number = ++writer_->handedOver;
      writer_->pending = std::move(next);
    }
    writer_->wake.notify_all();
    return true;
  }
  const WriteResult result = writeFile(filePath(), fileTextOf(values_), onDisk_);
  if (!result.message.empty()) log("Settings: %s", result.message.c_str());
  return result.ok;
}

// --- Writing off the main thread ---

SettingsStore::~SettingsStore() {
  stopWriter();
}

void SettingsStore::startWriter(bool reportEachFrame) {
  if (writer_) return;
  writer_ = std::make_unique<Writer>();
  writer_->waitEachFrame = reportEachFrame;
  writer_->identity = &onDisk_;
  Writer* w = writer_.get();
  w->thread = std::thread([w] {
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
      w->wake.wait(lock, [w] { return w->pending.has_value() || w->stopping; });
      if (!w->pending) return;  // stopping, and nothing left to write
      Writer::Snapshot next = std::move(*w->pending);
      w->pending.reset();
      w->writing = true;
      lock.unlock();
      WriteResult result = writeFile(next.path, fileTextOf(next.values), *w->identity);
      lock.lock();
      w->writing = false;
      if (!result.message.empty()) w->messages.push_back(std::move(result.message));
      if (result.ok) w->onDisk = next.number;
      w->done = next.number;
      w->idle.notify_all();
    }
  });
  hook_ = addFrameStartHook([this] { onFrameStart(); });
}

void SettingsStore::stopWriter() {
  if (!writer_) return;
  {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    writer_->stopping = true;
  }
  writer_->wake.notify_all();
  writer_->thread.join();
  reportWritten();
  removeFrameStartHook(hook_);
  hook_ = 0;
  writer_.reset();
}

void SettingsStore::waitUntilWritten() {
  if (!writer_) return;
  std::unique_lock<std::mutex> lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return writer_->done >= writer_->handedOver; });
}

std::uint64_t SettingsStore::snapshotsHandedOver() const {
  if (!writer_) return 0;
  std::lock_guard<std::mutex> lock(writer_->mutex);
  return writer_->handedOver;
}

std::uint64_t SettingsStore::snapshotsOnDisk() const {
  if (!writer_) return 0;
  std::lock_guard<std::mutex> lock(writer_->mutex);
  return writer_->onDisk;
}

void SettingsStore::onFrameStart() {
  if (!writer_) return;
  // Waiting here makes what is reported follow the frame clock alone: the
  // snapshots of one frame are reported at the start of the next, however
  // fast the disk. Hosts that must not wait report whatever has landed.
  if (writer_->waitEachFrame) waitUntilWritten();
  reportWritten();
}

void SettingsStore::reportWritten() {
  if (!writer_) return;
  std::uint64_t onDisk = 0;
  std::vector<std::string> messages;
  {
    std::lock_guard<std::mutex> lock(writer_->mutex);
    onDisk = writer_->onDisk;
    messages.swap(writer_->messages);
  }
  for (const auto& m : messages) log("Settings: %s", m.c_str());
  if (onDisk > writer_->reported) {
    writer_->reported = onDisk;
    emitEvent("store", {{"type", "on-disk"}, {"flush", onDisk}});
  }
}

}  // namespace engine
