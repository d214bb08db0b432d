// What both hosts do: parse the command line, find the assets, choose the
// data folder, record events, and launch the game around their frame loop.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class Application;
}

namespace zeffolo::desktop {

// The design area, and the window's first size in points.
inline constexpr engine::Size kDesignSize{1024.0f, 768.0f};

struct Options {
  bool help = false;  // --help: print the flags and stop
  bool headless = false;
  bool fullscreen = false;  // window: start on the desktop's full screen
  bool verbose = false;     // log every bridge call and cache hit too
  std::optional<std::uint32_t> seed;
  std::string script;     // input script (both hosts)
  double seconds = -1.0;  // headless run length; < 0: until the script's end + 1 s
  std::string shots;      // folder for the script's screenshots
  std::string events;     // JSON-lines file of events
  std::string assets;     // assets folder (the one holding game/)
  std::string data;       // writable folder for settings and saved pictures
  double bench = -1.0;    // >= 0: report frame times at exit; the run lasts this long (s)
  std::string memory;     // headless: one line per screen entered, with the process's RSS
  std::optional<bool> voicesInOwnLanguage;  // --voices english|language: stored at start
  // A parent's settings rows, stored before the game starts when given:
  // --grown-up-gate on|off, --gate-settings on|off, --calm on|off,
  // --colour-blind on|off.
  std::optional<bool> grownUpGate;
  std::optional<bool> gateOnSettings;
  std::optional<bool> calm;
  std::optional<bool> colourBlind;
};

// Nothing (after printing why to stderr) when the command line is wrong.
std::optional<Options> parseOptions(int argc, char** argv);

// Every flag, what it does and its default; `--help` prints it on stdout.
void printUsage(std::FILE* to);

// The folder whose subfolders images, skeletons, ... hold the shipped files:
// `assetsOption` when given (either the assets folder or its game/
// subfolder), otherwise the first assets/game found walking up from the
// program's own folder. Empty when none is found.
std::string findAssetRoot(const std::string& assetsOption, const char* argv0);

// Puts the six asset kinds on the search path and sets the writable folder.
void configureFiles(const std::string& assetRoot, const std::string& dataOption);

// What both hosts do around their frame loop: the seed of --seed, the design
// size and the window size, the game's launch and, once `frames` returns,
// the director's reset, while the host's renderer and devices still exist.
// Returns 1 (after a log line) when the game did not start, else what
// `frames` returns.
int runGame(const Options& options, engine::Size windowSize,
            const std::function<int(engine::Application& app)>& frames);

// Writes one JSON line per engine event, and routes log lines in as kind
// "log" (still echoed to stderr). Uninstalls itself when destroyed.
class EventRecorder {
 public:
  explicit EventRecorder(const std::string& path);
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;
  bool ok() const { return static_cast<bool>(out_); }

 private:
  std::mutex mutex_;
  std::ofstream out_;
};

}  // namespace zeffolo::desktop
