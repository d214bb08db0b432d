/*
 * Keeps an in-memory map from each recordable voice to its take on disk, and answers lookups from
 * that map alone. load() rebuilds the map from the file names in the folder, which carry both stem
 * and generation, so no separate index exists. Saving takes two steps: writeTake() works only on
 * files and returns a path, and adopt() then puts that path into the map, where recordingFor()
 * finds it. A second map remembers the highest generation seen and outlives the takes, so that
 * file names are not reused after a deletion.
 */
#include "game/core/my_voice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/storage/settings_store.h"
#include "game/core/settings.h"

namespace fs = std::filesystem;

namespace zeffolo {
namespace {

constexpr std::string_view kFolderName = "my-voice";
// Takes are WAV files: what the game writes is never an asset it ships.
constexpr std::string_view kTakeType = "wav";
constexpr std::string_view kKeptNote = " Your earlier recordings are kept.";

int writeWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, so the bytes
  // can't land in a file elsewhere.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return errno;
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal interrupted the call before anything was written: `done` is unchanged, so the
      // same bytes are tried again. A short write is handled by the loop too, which goes on from
      // the new offset.
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // A full disk may show itself only at the sync or the close.
  if (!error && ::fsync(fd) != 0) error = errno;
  // Closes after a failure as well, so the descriptor isn't leaked, but the first error is the one
  // reported.
  if (::close(fd) != 0 && !error) error = errno;
  return error;
}

// Empty unless a test sets it, and then writeTake() uses writeWholeFile(). There is no lock, so it
// must be set before a worker can be inside writeTake().
MyVoice::FileWriter& fileWriter() {
  static MyVoice::FileWriter writer;
  return writer;
}

std::string sentenceFor(int error) {
  std::string why;
  if (error == ENOSPC || error == EDQUOT) {
    why = "The recording could not be saved: the disk is full. Free some space, then try again.";
  } else if (error == EACCES || error == EPERM || error == EROFS) {
    why = "The recording could not be saved: the game may not write to its data folder.";
  } else {
    why = "The recording could not be saved (";
    why += std::strerror(error);
    why += ").";
  }
  return why + std::string(kKeptNote);
}

bool digitsOnly(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// numberSnd3.g12.wav -> ("numberSnd3", 12); else generation 0.
std::pair<std::string, int> parseTakeName(std::string_view name) {
  const std::string kExt = "." + std::string(kTakeType);
  // The name must be longer than the extension, so a bare ".wav" is refused before the suffix is
  // cut.
  if (name.size() <= kExt.size() || name.substr(name.size() - kExt.size()) != kExt) return {};
  name.remove_suffix(kExt.size());
  // For "numberSnd3.g12" the last ".g" is at 10, which gives the stem "numberSnd3" and, from 12
  // on, the digits "12".
  const std::size_t g = name.rfind(".g");
  if (g == std::string_view::npos) return {};
  const std::string_view stem = name.substr(0, g);
  const std::string_view digits = name.substr(g + 2);
  // Six digits at most keeps the value at 999999 or below, so from_chars can't overflow an int and
  // its result needs no check.
  if (!isRecordableVoice(stem) || !digitsOnly(digits) || digits.size() > 6) return {};
  int generation = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), generation);
  return {std::string(stem), generation};
}

}  // namespace

bool isRecordableVoice(std::string_view stem) {
  auto numbered = [&](std::string_view prefix, int last) {
    if (stem.substr(0, prefix.size()) != prefix) return false;
    const std::string_view digits = stem.substr(prefix.size());
    // Refusing a leading zero gives each voice one spelling: "numberSnd03" is not a second name
    // for "numberSnd3".
    if (!digitsOnly(digits) || digits.size() > 2 || digits.front() == '0') return false;
    int n = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // "numberSnd20" passes and "numberSnd21" does not, though both have two digits.
    return n >= 1 && n <= last;
  };
  return numbered("numberSnd", 20) || numbered("alphaSnd", 26);
}

// Expects a bare file name: a folder in front would stay in the stem and make it fail the prefix
// test. A take's own ".wav" name gives an empty result as well.
std::string recordableStem(std::string_view voiceFile) {
  const std::size_t dot = voiceFile.rfind('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view ext = voiceFile.substr(dot + 1);
  if (ext != "mp3" && ext != "m4a") return {};
  const std::string_view stem = voiceFile.substr(0, dot);
  return isRecordableVoice(stem) ? std::string(stem) : std::string();
}

MyVoice& MyVoice::shared() {
  static MyVoice voice;
  return voice;
}

void MyVoice::useFolder(std::string folder) {
  folder_ = std::move(folder);
  load();
}

std::string MyVoice::folder() const {
  if (!folder_.empty()) return folder_;
  return (fs::path(engine::Files::shared().writablePath()) / kFolderName).string();
}

void MyVoice::load() {
  takes_.clear();
  const fs::path dir = folder();
  // What this process has seen counts for this folder only.
  if (dir.string() != loadedFolder_) {
    // Loading the same folder again keeps these numbers, so a generation deleted earlier in this
    // run is still counted.
    newest_.clear();
    loadedFolder_ = dir.string();
  }
  std::error_code ec;
  // No folder yet is the normal state before the first take; writeTake() creates it.
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file() follows links, so a link to a regular file needs the second test to be
    // skipped.
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    if (name.size() > 4 && name.front() == '.' && name.ends_with(".tmp")) {
      stale.push_back(entry.path());  // a take a crash left half-written
      continue;
    }
    auto [stem, generation] = parseTakeName(name);
    if (stem.empty()) continue;  // not ours: left alone
    auto it = takes_.find(stem);
    if (it == takes_.end()) {
      takes_[stem] = Take{generation, entry.path().string()};
    } else if (generation > it->second.generation) {
      stale.push_back(it->second.path);
      it->second = Take{generation, entry.path().string()};
    } else {
      stale.push_back(entry.path());
    }
  }
  // Only ever raises the number: with 4 seen and g3 on disk, it stays 4.
  for (const auto& [stem, take] : takes_) newest_[stem] = std::max(newest_[stem], take.generation);
  for (const auto& path : stale) fs::remove(path, ec);
  if (!takes_.empty()) engine::log("My voice: %d recordings", recordedCount());
}

std::string MyVoice::recordingFor(std::string_view voiceFile) const {
  const std::string stem = recordableStem(voiceFile);
  if (stem.empty()) return {};
  auto it = takes_.find(stem);
  return it == takes_.end() ? std::string() : it->second.path;
}

bool MyVoice::isRecorded(std::string_view stem) const {
  // The map's std::less<> lets a string_view be looked up without building a string.
  return takes_.find(stem) != takes_.end();
}

int MyVoice::generationOf(const std::string& stem) const {
  auto it = takes_.find(stem);
  auto seen = newest_.find(stem);
  // After g3 is deleted the map gives 0 but `newest_` still gives 3, so the next file is g4.
  return std::max(it == takes_.end() ? 0 : it->second.generation,
                  seen == newest_.end() ? 0 : seen->second);
}

TakeWritten MyVoice::writeTake(const std::string& folder, const std::string& stem, int generation,
                               std::span<const std::uint8_t> wavBytes) {
  TakeWritten result;
  // The stem becomes part of a path, and this test leaves no room for a slash or dots in it.
  if (!isRecordableVoice(stem)) {
    result.why = "That is not a number or letter the game says.";
    return result;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    engine::log("My voice: cannot make \"%s\": %s", folder.c_str(), ec.message().c_str());
    result.why = sentenceFor(ec.value());
    return result;
  }
  // Generation 2 of "numberSnd3" gives "numberSnd3.g3.wav", written first as
  // ".numberSnd3.g3.wav.tmp". Both are in one folder, so the rename stays within a file system,
  // and the leading dot with ".tmp" is the pattern load() sweeps up.
  const std::string name =
      stem + ".g" + std::to_string(generation + 1) + "." + std::string(kTakeType);
  const fs::path final = fs::path(folder) / name;
  const fs::path temporary = fs::path(folder) / ("." + name + ".tmp");
  fs::remove(temporary, ec);
  const auto& writer = fileWriter();
  const int error =
      writer ? writer(temporary.string(), wavBytes) : writeWholeFile(temporary.string(), wavBytes);
  if (error != 0) {
    engine::log("My voice: cannot write \"%s\": %s", temporary.string().c_str(),
                std::strerror(error));
    fs::remove(temporary, ec);
    result.why = sentenceFor(error);
    return result;
  }
  fs::rename(temporary, final, ec);
  if (ec) {
    engine::log("My voice: cannot keep \"%s\": %s", final.string().c_str(), ec.message().c_str());
    fs::remove(temporary, ec);
    result.why = sentenceFor(ec.value());
    return result;
  }
  // The rename itself reaches the disk with the folder's sync.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the take already has its final name, so a folder that can't be opened doesn't
  // turn it into a failure.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  result.ok = true;
  result.path = final.string();
  return result;
}

void MyVoice::adopt(const std::string& stem, int generation, const std::string& path) {
  if (!isRecordableVoice(stem)) return;
  // The take it replaces stays on disk until the next start: a sound the
  // device is reading or playing right now keeps its file.
  takes_[stem] = Take{generation, path};
  // `generation` should be the number in the file's name, one more than writeTake() was given, or
  // generationOf() would lead to the same name again.
  newest_[stem] = std::max(newest_[stem], generation);
  engine::log("My voice: kept %s", stem.c_str());
}

bool MyVoice::deleteAll() {
  bool all = true;
  std::error_code ec;
  for (auto it = takes_.begin(); it != takes_.end();) {
    // A file that is already gone is no error here, so its entry is dropped like the others.
    fs::remove(it->second.path, ec);
    if (ec) {
      engine::log("My voice: cannot remove \"%s\": %s", it->second.path.c_str(),
                  ec.message().c_str());
      all = false;
      ++it;
    } else {
      it = takes_.erase(it);
    }
  }
  // Older takes and leftovers go as well.
  const fs::path dir = folder();
  if (fs::is_directory(dir, ec)) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const std::string name = entry.path().filename().string();
      const bool ours =
          !parseTakeName(name).first.empty() || (name.front() == '.' && name.ends_with(".tmp"));
      // A stem still in the map is one whose file could not be removed, and its files are passed
      // over. Temporary names parse to an empty stem, which the map never holds, so they go.
      if (ours && !takes_.count(parseTakeName(name).first)) fs::remove(entry.path(), ec);
    }
  }
  engine::log("My voice: recordings deleted%s", all ? "" : " (some could not be)");
  return all;
}

void MyVoice::setFileWriterForTests(FileWriter writer) {
  fileWriter() = std::move(writer);
}

bool useMyVoice() {
  return engine::SettingsStore::shared().findBool(keys::UseMyVoice.name).value_or(true);
}

void setUseMyVoice(bool use) {
  settings::store(keys::UseMyVoice, use);
  engine::log("Use my voice: %s", use ? "on" : "off");
}

std::string myVoiceFileFor(const std::string& voiceFile) {
  // With nothing recorded the stored switch isn't even read, and the caller gets the same empty
  // answer as for a voice without a take.
  if (MyVoice::shared().recordedCount() == 0 || !useMyVoice()) return {};
  return MyVoice::shared().recordingFor(voiceFile);
}

}  // namespace zeffolo
