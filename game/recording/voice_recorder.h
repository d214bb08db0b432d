// One take of one number or letter, from the tap to "Keep": a short count-in,
// then listening until about 0.6 s of quiet after the word (2.5 s at most),
// then the take is processed and written on a worker (never in a frame),
// and the screen plays it back; "Keep" writes it into the parent's voice,
// "Again" starts over. Every failure (no microphone, a refused one, a
// recording that is no word, a full disk) ends in a sentence and keeps
// every earlier recording.
//
// Main thread only; update() runs it, once a frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/microphone.h"

namespace zeffolo {

class VoiceRecorder {
 public:
  enum class State { Idle, CountIn, Listening, Processing, Review, Saving, Refused };

  static constexpr float kCountInSeconds = 1.5f;  // "3", "2", "1", half a second each
  static constexpr double kQuietAfterWord = 0.6;  // s
  static constexpr double kLongest = 2.5;         // s
  // Listening ends this long after the take's end at the latest, whatever
  // the microphone has sent by then: one that stops sending (a page's
  // suspended sound, a device taken away) must not keep the screen waiting.
  static constexpr double kLateSamples = 1.0;  // s

  // `folder`: where takes are written (the parent's voice folder).
  VoiceRecorder(std::unique_ptr<engine::Microphone> microphone, std::string folder);
  ~VoiceRecorder();
  VoiceRecorder(const VoiceRecorder&) = delete;
  VoiceRecorder& operator=(const VoiceRecorder&) = delete;

  // Starts a take of `stem` ("numberSnd3"). Ignored while a worker is busy.
  void begin(const std::string& stem);
  void update(float dt);
  // In Review: writes the take (on a worker). In Refused: nothing.
  void keep();
  // In Review or Refused: the same symbol once more.
  void again();
  // Stops listening and forgets the take; the recordings stay as they are.
  void cancel();

  State state() const { return state_; }
  const std::string& stem() const { return stem_; }
  // The sentence for the parent in Refused (why), else empty.
  const std::string& message() const { return message_; }
  // The microphone's level now, 0..1 (-60..0 dBFS), for the meter.
  float level() const { return level_; }
  // Whole seconds of count-in left, 3, 2, 1 (0 outside the count-in).
  int countInLeft() const;

  // Headless runs (whose frames come faster than real time) go in lockstep:
  // each frame of listening takes exactly its own length of samples, waiting
  // for them, and a frame with the worker running waits for it, so a run
  // gives the same take and the same screens every time. Off by default.
  static void setLockstep(bool on);

  // The screen's ears: the take to play back (a full path), and a take kept.
  std::function<void(const std::string& file)> onReview;
  std::function<void(const std::string& stem, int generation, const std::string& path)> onKept;

 private:
  void listen(const std::vector<float>& samples, bool timeUp);
  void startWorker(std::function<void()> job);
  bool workerBusy() const;
  void finishWorker();

  std::unique_ptr<engine::Microphone> microphone_;
  std::string folder_;
  State state_ = State::Idle;
  std::string stem_;
  std::string message_;
  float level_ = 0;
  float countIn_ = 0;
  bool listening_ = false;

  // Listening: what was heard, the room's own level, and where the word stands.
  std::vector<float> heard_;
  std::vector<float> pending_;  // lockstep: samples come early, used in their frame
  double quietRms_ = 0;
  bool wordHeard_ = false;
  std::size_t quietSince_ = 0;
  double listenedFor_ = 0;  // s of frames since listening started

  // The worker's job and its result, handed over under the mutex.
  std::thread worker_;
  std::atomic<bool> workerDone_{false};
  std::mutex resultMutex_;
  bool resultOk_ = false;
  std::string resultWhy_;
  std::string resultPath_;
  std::vector<std::uint8_t> takeBytes_;  // the processed take, as a file
  int previews_ = 0;
  bool discard_ = false;  // cancelled while the worker ran
};

// Which letters a parent can record in a language: the alphabet games' A
// to Z where the language writes in Latin letters; none elsewhere (numbers
// are always offered).
bool offersLetters(int languageId);

}  // namespace zeffolo
