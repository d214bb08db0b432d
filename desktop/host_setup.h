// What both hosts do before the game starts: parse the command line, find
// the assets, choose the data folder, and record events.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zeffolo::desktop {

struct Options {
  bool help = false;  // --help: print the flags and stop
  bool headless = false;
  bool fullscreen = false;  // window: start on the desktop's full screen
  bool verbose = false;     // log every bridge call and cache hit too
  std::optional<std::uint32_t> seed;
  std::string script;     // headless input script
  double seconds = -1.0;  // headless run length; < 0: until the script's end + 1 s
  std::string shots;      // folder for screenshots
  std::string events;     // JSON-lines file of events
  std::string assets;     // assets folder (the one holding game/)
  std::string data;       // writable folder for settings and saved pictures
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
