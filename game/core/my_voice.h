// A parent's own voice for the numbers and letters: the recordings kept in
// the data folder ("my-voice/" in the writable folder, and nowhere else;
// nothing of them is sent anywhere or named in analytics), which symbol has
// one, and the stored switch "Use my voice".
//
// A recording is a file per symbol named after the voice it stands in for,
// with a generation (numberSnd3.g2.wav): a new take is a new file, so a
// sound the audio device holds decoded is never an old take under a new
// one's name. A take is written in full to a temporary file, synced and
// renamed into place before the game uses it; the take before it stays
// until then, and whatever fails leaves the earlier recording playing.
//
// Main thread only, except writeTake(), which is a pure file operation for a
// worker.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zeffolo {

// The voices a parent can record: "numberSnd1" .. "numberSnd20" and
// "alphaSnd1" .. "alphaSnd26", the stems of the files the number and
// alphabet games play. Nothing else is ever looked up or written.
bool isRecordableVoice(std::string_view stem);
// The stem of a voice file as the games name it ("numberSnd8.m4a" ->
// "numberSnd8"); empty when it is not one of the recordable voices.
std::string recordableStem(std::string_view voiceFile);

struct TakeWritten {
  bool ok = false;
  std::string path;  // the new file, when ok
  std::string why;   // a sentence for the parent, when not
};

class MyVoice {
 public:
  static MyVoice& shared();

  // The folder of the recordings; empty (the default) is "my-voice" in the
  // engine's writable folder. Reads what is there (see load()).
  void useFolder(std::string folder);
  std::string folder() const;

  // Reads the folder once: the newest take of each recordable voice.
  // Older takes and half-written files left by a crash are removed. Called at
  // start-up and by useFolder(); never during play.
  void load();

  // The recording that stands in for `voiceFile` ("numberSnd3.mp3"), as a
  // full path; empty when that voice has none. No disk access.
  std::string recordingFor(std::string_view voiceFile) const;
  bool isRecorded(std::string_view stem) const;
  int recordedCount() const { return static_cast<int>(takes_.size()); }

  // Writes a take of `stem` into `folder` as the next generation after
  // `generation`. Safe on any thread (it touches nothing but the folder).
  // Nothing is kept when it fails, and the earlier take is left as it is.
  static TakeWritten writeTake(const std::string& folder, const std::string& stem, int generation,
                               std::span<const std::uint8_t> wavBytes);
  // The newest generation of `stem` this process has seen, deleted or not
  // (0: none): the next take is one more, so its file name is one the audio
  // device has never held decoded.
  int generationOf(const std::string& stem) const;
  // Uses a take writeTake() wrote. Main thread.
  void adopt(const std::string& stem, int generation, const std::string& path);

  // Removes every recording; false (and a line in the log) when a file could
  // not be removed, and those stay in use.
  bool deleteAll();

  // For tests: how a file is written. The function writes `bytes` to `path`
  // (creating it) and returns 0 or the errno of what failed.
  using FileWriter =
      std::function<int(const std::string& path, std::span<const std::uint8_t> bytes)>;
  static void setFileWriterForTests(FileWriter writer);

 private:
  struct Take {
    int generation = 0;
    std::string path;
  };
  std::string folder_;
  std::map<std::string, Take, std::less<>> takes_;
  std::map<std::string, int, std::less<>> newest_;  // kept through deleteAll()
  std::string loadedFolder_;
};

// The switch "Use my voice" (stored; a key never written: on, so that a
// parent who records hears it at once).
bool useMyVoice();
void setUseMyVoice(bool use);

// The file to play for a number or letter voice when the parent's voice is
// wanted and recorded; empty otherwise.
std::string myVoiceFileFor(const std::string& voiceFile);

}  // namespace zeffolo
