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
  std::string runFolder;  // headless without --data: the run's own fresh folder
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

// The six kinds of shipped files, each a subfolder of the asset root.
inline constexpr const char* kAssetKinds[] = {"images", "skeletons", "particles",
                                              "sounds", "fonts",     "data"};

// What is missing for `folder` to hold the game's files ("no images/ sounds/"),
// or nothing. A single missing file is the game's to report as it goes.
std::string missingGameParts(const std::string& folder);

struct AssetSearch {
  std::string root;                // the folder holding images/, sounds/, ...; empty: none
  std::vector<std::string> tried;  // every place looked at, in order
};

// The folder whose subfolders images, skeletons, ... hold the shipped files:
// `assetsOption` when given (the assets folder or its game/ subfolder);
// otherwise the first of the install prefix's share/zeffolo beside the
// program's bin/, an assets/game found walking up from the program's
// folder, and the source tree the program was built from.
AssetSearch findAssetRoot(const std::string& assetsOption, const char* argv0);

// Checks and makes the folders the flags name (refused, with the reason on
// stderr: a file in a folder's place, one that cannot be made or written);
// a headless run without --data gets a fresh folder of its own, said on
// stderr. False when the run must not start.
bool prepareFolders(Options& options);

// A new, empty folder in the system's temporary folder, named from
// `prefix`; empty (after saying why) when none can be made.
std::string freshFolder(const char* prefix);

// Where this run's screenshots go: --shots, or a fresh folder of the run's
// own (said on stderr); made. Call only when there are shots to take.
std::string shotsFolder(Options& options);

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
