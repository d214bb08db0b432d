#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/events.h"
#include "engine/base/files.h"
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

// Reads one entry; nothing when it is not one of ours.
std::optional<std::variant<bool, int, float, std::string>> entryFromJson(const json& entry) {
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
    return std::nullopt;
  const json& type = entry["type"];
  const json& value = entry["value"];
  if (!type.is_string()) return std::nullopt;
  const auto& name = type.get_ref<const std::string&>();
  if (name == "bool" && value.is_boolean()) return value.get<bool>();
  if (name == "int" && value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    auto i = value.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
      return std::nullopt;
    return static_cast<int>(i);
  }
  if (name == "float") {
    if (auto f = floatFromJson(value)) return *f;
    return std::nullopt;
  }
  if (name == "string" && value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

// A free name beside the bad file: "<file>.bad-1", "<file>.bad-2", ...
std::string asideName(const std::string& path) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::string candidate = path + ".bad-" + std::to_string(n);
    if (!fs::exists(candidate, ec) && !ec) return candidate;
    if (ec) return {};
  }
}

// The store's file is read where it is, never through the asset search
// path: a relative data folder would otherwise be looked for among the
// assets, not found, and the good file moved aside as unreadable.
std::optional<std::string> readWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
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
  loaded_ = true;
  values_.clear();
  const std::string path = filePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    log("Settings: no file at %s yet, starting with an empty store", path.c_str());
    return;
  }

  std::string problem;
  json root;
  if (auto text = readWholeFile(path); !text) {
    problem = "cannot be read";
  } else if (text->empty()) {
    problem = "is empty";
  } else {
    root = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) problem = "is not valid JSON (truncated or garbage)";
  }

  std::map<std::string, Value> loaded;
  if (problem.empty()) {
    if (!root.is_object() || root.value("format", json()) != kFormatName ||
        root.value("version", json()) != kFormatVersion || !root.contains("values") ||
        !root["values"].is_object()) {
      problem = "is not a settings file of this game";
    } else {
      for (const auto& [key, entry] : root["values"].items()) {
        auto value = entryFromJson(entry);
        if (!value) {
          problem = "has a malformed value under \"" + key + "\"";
          break;
        }
        loaded.emplace(key, std::move(*value));
      }
    }
  }

  if (problem.empty()) {
    values_ = std::move(loaded);
    return;
  }

  // Keep the bad file for whoever wants to look at it; the next flush would
  // otherwise replace it.
  std::string aside = asideName(path);
  if (!aside.empty() && detail::renameFile(path, aside) == 0) {
    log("Settings: %s %s; moved it aside to %s and started with an empty store", path.c_str(),
        problem.c_str(), aside.c_str());
  } else {
    log("Settings: %s %s and could not be moved aside (%s); starting with an empty store",
        path.c_str(), problem.c_str(), std::strerror(errno));
  }
}

template <typename T>
T SettingsStore::read(const std::string& key, T defaultValue) {
  ensureLoaded();
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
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

bool SettingsStore::flush() {
  ensureLoaded();
  emitEvent("store", {{"type", "flush"}});

  json entries = json::object();
  for (const auto& [key, value] : values_) {
    entries[key] = {{"type", typeName(value.index())}, {"value", valueToJson(value)}};
  }
  json root = {
      {"format", kFormatName}, {"version", kFormatVersion}, {"values", std::move(entries)}};
  // Invalid UTF-8 in a string value is replaced rather than thrown on.
  std::string data = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  const std::string path = filePath();
  const std::string folder = fs::path(path).parent_path().string();
  const std::string temp = path + ".tmp";
  std::error_code ec;
  fs::create_directories(folder, ec);

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("Settings: cannot write %s (%s); the stored file is unchanged", temp.c_str(),
        std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  int savedErrno = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    log("Settings: writing %s failed (%s); the stored file is unchanged", temp.c_str(),
        std::strerror(savedErrno));
    ::unlink(temp.c_str());
    return false;
  }
  if (detail::renameFile(temp, path) != 0) {
    log("Settings: cannot replace %s (%s); the stored file is unchanged", path.c_str(),
        std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // The rename is only durable once the folder itself is on disk.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace engine
