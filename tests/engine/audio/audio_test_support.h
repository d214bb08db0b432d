// Fixtures shared by the audio tests: sound files written on the spot, a
// temporary asset folder on the search path, and captured log lines and
// events.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/log_capture.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

namespace audio_test {

namespace fs = std::filesystem;

inline std::string fixturesDir() {
  return std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/audio/fixtures";
}

// A 16-bit PCM WAV of a sine tone.
inline std::vector<std::uint8_t> wavBytes(double seconds, int rate = 8000, int channels = 1,
                                          double frequency = 440.0, double amplitude = 0.5) {
  auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::uint32_t dataSize = frames * static_cast<std::uint32_t>(channels) * 2;
  std::vector<std::uint8_t> out;
  auto put = [&out](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  out.reserve(44 + dataSize);
  auto tag = [&out](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  put(36 + dataSize, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(rate), 4);
  put(static_cast<std::uint32_t>(rate * channels * 2), 4);
  put(static_cast<std::uint32_t>(channels * 2), 2);
  put(16, 2);
  tag("data");
  put(dataSize, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    double s = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
    auto v = static_cast<std::int16_t>(std::lround(s * 32767.0));
    for (int c = 0; c < channels; ++c) put(static_cast<std::uint16_t>(v), 2);
  }
  return out;
}

inline void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const fs::path& path, const std::string& text) {
  writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A fresh folder searched first for asset names, then the committed
// fixtures; the search paths are put back afterwards.
class AssetFolder {
 public:
  AssetFolder() : saved_(engine::Files::shared().searchPaths()) {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("zeffolo-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
    engine::Files::shared().setSearchPaths({dir_.string(), fixturesDir()});
  }
  ~AssetFolder() {
    engine::Files::shared().setSearchPaths(saved_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  const fs::path& dir() const { return dir_; }
  void add(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    writeFile(dir_ / name, bytes);
  }
  void add(const std::string& name, const std::string& text) const { writeFile(dir_ / name, text); }
  void addWav(const std::string& name, double seconds) const { add(name, wavBytes(seconds)); }

 private:
  std::vector<std::string> saved_;
  fs::path dir_;
};

using testing_support::LogCapture;

struct Event {
  double time;
  std::string kind;
  nlohmann::json details;
};

class EventCapture {
 public:
  EventCapture() {
    previous_ = engine::setEventSink(
        [this](double time, std::string_view kind, const nlohmann::json& details) {
          if (kind != "log") events.push_back({time, std::string(kind), details});
        });
  }
  ~EventCapture() { engine::setEventSink(previous_); }
  EventCapture(const EventCapture&) = delete;
  EventCapture& operator=(const EventCapture&) = delete;

  std::vector<Event> events;

 private:
  engine::EventSink previous_;
};

// Files neither device can play. Each must give one log line naming it and
// id 0.
struct BadFile {
  const char* label;
  std::string name;
  std::vector<std::uint8_t> bytes;
  bool create;  // false: the file is missing
  // Part of the reason the log line must give, where the reason matters:
  // refused up front rather than after seconds of work and gigabytes.
  std::string reason = {};
};

inline std::vector<BadFile> badFiles() {
  auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  std::vector<std::uint8_t> garbage(4096);
  std::uint32_t x = 12345;
  for (auto& b : garbage) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  // The first bytes of a PNG picture, saved under a sound's name.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                   0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 1,
                                   0,    0,   0,   1,   8,    6,    0,    0,    0};
  png.resize(600, 0);
  std::vector<std::uint8_t> cutWav = wavBytes(0.5);
  cutWav.resize(30);
  // A header claiming a billion frames per second: resampling from it would
  // take gigabytes.
  std::vector<std::uint8_t> absurdRate = wavBytes(0.1);
  const std::uint8_t billion[] = {0x40, 0x1f, 0x01, 0x3e};
  std::copy(std::begin(billion), std::end(billion), absurdRate.begin() + 24);
  return {
      {"missing", "not here.mp3", {}, false},
      {"empty", "empty sound.mp3", {}, true},
      {"garbage", "noise bytes.wav", garbage, true},
      {"picture named mp3", "picture.mp3", png, true},
      {"text named m4a", "words.m4a", text("this is not a sound, only some words\n"), true},
      {"truncated wav header", "cut.wav", cutWav, true},
      {"absurd sample rate", "too fast.wav", absurdRate, true, "1040260928 Hz"},
  };
}

}  // namespace audio_test
