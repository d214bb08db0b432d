/*
 * Turns the command line into Options, finds the assets, readies the folders, and runs the game
 * between its set-up and its tear-down. Options carries the state from step to step:
 * prepareFolders may fill in the data and run folders, shotsFolder then builds on the run folder,
 * and configureFiles falls back to the player's own folder if the data folder is still empty. A
 * bad flag or folder is reported on stderr where it is found, and the caller sees only an empty or
 * false result; the asset search instead hands back the places it tried. The host supplies its
 * frame loop as a callback to runGame, which launches the game before it and shuts it down after
 * it.
 */
#include "desktop/host_setup.h"

#include "desktop/frame_bench.h"
#include "desktop/script.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <stdlib.h>

#include "engine/audio/microphone.h"
#include "engine/audio/sdl_microphone.h"
#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/recording/voice_recorder.h"
#include "game/app/create_application.h"
#include "game/core/settings.h"
#include "game/overlays/calm_mode.h"

namespace zeffolo::desktop {

namespace fs = std::filesystem;

namespace {

// A whole number in plain decimal digits, nothing before or after: "12x",
// "0x10", "7.9", "-1" and " 5" are refused rather than read as 12, 0, 7, ...
std::optional<std::uint64_t> wholeNumber(const std::string& text) {
  // Nineteen digits cannot overflow the sum below: the largest, 9999999999999999999, is under 2^64
  // (about 1.8e19), while twenty digits could pass it. Leading zeros count towards the length.
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // "42" goes 0, then 0 * 10 + 4 = 4, then 4 * 10 + 2 = 42.
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// Seconds as a plain decimal number ("5", "0.5", "2e1"), the whole text, finite.
std::optional<double> seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // from_chars would itself accept "-5", "inf" and "nan", so the first character has to be a digit
  // or a point. A negative length must not get through: the headless host takes a value below zero
  // to mean that the flag was not given.
  const char c = text.front();
  if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use and reports no error, so "5s" reads as 5
  // with the end not reached; comparing the two ends refuses it. It ignores the locale, so the
  // decimal sign is a point everywhere. A number too large for a double, such as "1e999", comes
  // back as an error.
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The value's fault, in the words the program has always used first.
std::string badValue(const std::string& flag, const std::string& value, const std::string& takes) {
  return "bad value \"" + value + "\" for " + flag + ": it takes " + takes;
}

// Only prints. The caller still has to return its own failure.
void refuse(const std::string& why) {
  std::fprintf(stderr, "zeffolo: %s (zeffolo --help lists the flags)\n", why.c_str());
}

std::string quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// Flags that only the headless host reads: in the window they would be
// silently ignored, so they are refused there.
constexpr const char* kHeadlessOnly[] = {"--seconds", "--events", "--memory"};

// The flags that take a value (the next argument).
bool takesValue(const std::string& flag) {
  // A flag added here needs its own branch in parseOptions too: one that matches no branch there
  // ends up in the last choice and overwrites the data folder.
  for (const char* f :
       {"--seed", "--seconds", "--script", "--shots", "--events", "--assets", "--data", "--bench",
        "--voices", "--memory", "--grown-up-gate", "--gate-settings", "--calm", "--colour-blind"})
    if (flag == f) return true;
  return false;
}

}  // namespace

// Reads the arguments from left to right, then checks the flags against each other. Nothing is
// returned once a fault has been printed. A flag given twice keeps its last value, and on/off
// flags that were not given stay unset, which runGame tells apart from "off".
std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Holds the flags only: a value is consumed further down by stepping i, so a file that happens
    // to be named like a flag's text is not counted as one.
    given.push_back(arg);
    if (arg == "--headless") {
      o.headless = true;
      continue;
    }
    if (arg == "--fullscreen") {
      o.fullscreen = true;
      continue;
    }
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so an unknown argument behind it is still refused.
      o.help = true;
      continue;
    }
    if (!takesValue(arg)) {
      std::fprintf(stderr, "zeffolo: unknown argument \"%s\" (zeffolo --help lists them)\n",
                   arg.c_str());
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      refuse(arg + " needs a value");
      return std::nullopt;
    }
    const std::string v = argv[++i];
    // An empty path means "not given" to the code that reads the options, so an empty value would
    // silently select the default folder or no file at all.
    if (v.empty()) {
      refuse(arg + " needs a value, not an empty one");
      return std::nullopt;
    }
    // Catches a forgotten value: in "--script --bench 60" the script would otherwise be named
    // "--bench" and the 60 be an unknown argument. Searching backwards from position 0 tests the
    // start of the text only. A path that does begin with two dashes can be given as ./--name.
    if (v.rfind("--", 0) == 0) {
      refuse(arg + " needs a value, not the flag " + v);
      return std::nullopt;
    }
    if (arg == "--grown-up-gate" || arg == "--gate-settings" || arg == "--calm" ||
        arg == "--colour-blind") {
      // Checked before the assignment below, which takes anything but "on" as off.
      if (v != "on" && v != "off") {
        refuse(arg + " takes on or off, not " + quoted(v));
        return std::nullopt;
      }
      (arg == "--grown-up-gate"  ? o.grownUpGate
       : arg == "--calm"         ? o.calm
       : arg == "--colour-blind" ? o.colourBlind
                                 : o.gateOnSettings) = (v == "on");
    } else if (arg == "--seed") {
      const auto n = wholeNumber(v);
      // wholeNumber lets through up to nineteen digits, but the seed has 32 bits: without this
      // limit 4294967296 would be cut down to 0.
      if (!n || *n > 0xFFFFFFFFull) {
        refuse(badValue(arg, v, "a whole number from 0 to 4294967295"));
        return std::nullopt;
      }
      o.seed = static_cast<std::uint32_t>(*n);
    } else if (arg == "--seconds" || arg == "--bench") {
      // As for script times: a run past a day would not end.
      const auto s = seconds(v);
      // The limit itself is allowed, and so is 0, which counts as given: --bench 0 still selects
      // the bench, with no frames to run.
      if (!s || *s > kLongestRunSeconds) {
        refuse(badValue(arg, v, "seconds from 0 to 86400, such as 60 or 2.5"));
        return std::nullopt;
      }
      (arg == "--seconds" ? o.seconds : o.bench) = *s;
    } else if (arg == "--voices") {
      if (v != "english" && v != "language") {
        refuse(badValue(arg, v, "english or language"));
        return std::nullopt;
      }
      o.voicesInOwnLanguage = v == "language";
    } else {
      (arg == "--script"   ? o.script
       : arg == "--shots"  ? o.shots
       : arg == "--events" ? o.events
       : arg == "--assets" ? o.assets
       : arg == "--memory" ? o.memory
                           : o.data) = v;
    }
  }
  // Help comes before the checks between flags, so it is shown even beside a pair that cannot go
  // together.
  if (o.help) return o;
  if (o.headless && o.fullscreen) {
    refuse("--fullscreen is for the window; a --headless run has no screen to fill");
    return std::nullopt;
  }
  // These checks wait until every argument is read, so --headless may stand before or after the
  // flags that need it.
  if (!o.headless) {
    for (const char* flag : kHeadlessOnly) {
      if (std::find(given.begin(), given.end(), flag) != given.end()) {
        refuse(std::string(flag) + " is for --headless runs; the window plays until it is closed");
        return std::nullopt;
      }
    }
  }
  return o;
}

// The text is a printf format with a single %s, filled by the default data folder at the end; a
// percent sign added to the text has to be doubled.
void printUsage(std::FILE* to) {
  std::fprintf(
      to,
      "usage: zeffolo [OPTIONS]           the game in a window\n"
      "       zeffolo --headless [OPTIONS] the game without a display, driven by a script\n"
      "\n"
      "  --help, -h      print this and stop\n"
      "  --assets DIR    the assets folder (the one holding game/); default: the first\n"
      "                  of the install's share/zeffolo, an assets/ beside the program\n"
      "                  or above it, and the source tree it was built from\n"
      "  --data DIR      folder for settings and saved pictures; default: in the\n"
      "                  window the player's own, %s;\n"
      "                  headless a fresh folder of the run's own (it says where)\n"
      "  --seed N        seed of the random source, 0-4294967295; default 5489, the same\n"
      "                  every run\n"
      "  --verbose       also log each call meant for the Java side, and each skeleton\n"
      "                  read or reused; default off\n"
      "  --bench S       stop after S seconds and report the frame times; default off.\n"
      "                  Free play at its peak in a window without a display:\n"
      "                  xvfb-run -a -s \"-screen 0 1280x1024x24\" zeffolo \\\n"
      "                    --script bench/freeplay_peak.script --bench 60\n"
      "  --script FILE   steps at moments of game time, one a line; in the window\n"
      "                  they come on top of the player's own; default: none.\n"
      "                    at 5 tap X Y         at 9 back         at 12 shot NAME.png\n"
      "                    at 14 drag X1 Y1 X2 Y2 SECONDS          at 16 key l (or v)\n"
      "                    at 17 wheel X Y NOTCHES\n"
      "                  points in the 1024 x 768 design area, x right, y up\n"
      "  --shots DIR     folder for the script's screenshots (in the window, read back\n"
      "                  from its picture); default: a fresh folder of the run's own\n"
      "                  (it says where)\n"
      "  --voices english|language  numbers and letters in English or in the game's\n"
      "                  language (stored; the V key switches); default: the game's own\n"
      "  --grown-up-gate on|off  store whether leaving and sharing wait for a 3 s hold\n"
      "                  (default on, off under the Java side)\n"
      "  --gate-settings on|off  store whether the settings screen waits for it too\n"
      "                  (default off)\n"
      "  --calm on|off   store calm mode: softer bursts, one voice at a time, quieter\n"
      "                  music (default off); ZEFFOLO_REDUCE_MOTION=1 in the\n"
      "                  environment makes one run calm\n"
      "  --colour-blind on|off  store colour-blind-safe balloons: each colour wears\n"
      "                  its own pattern, and free play says the colour popped\n"
      "                  (default off)\n"
      "\n"
      "Window only:\n"
      "  --fullscreen    start on the whole screen (F11 switches); default: a 1024 x 768\n"
      "                  window\n"
      "\n"
      "Headless only (fixed 1/60 s frames):\n"
      "  --headless      run without a window or a sound card; default off\n"
      "  --seconds S     length of the run in seconds of game time; default: the script's\n"
      "                  last step + 1, or 10 without a script\n"
      "  --events FILE   write every event as one JSON line; default: none\n"
      "  --memory FILE   write a line each time a screen is entered: game time, screen,\n"
      "                  resident memory then and its peak over the screen before, in\n"
      "                  kB (scripts/memory-walk.sh reads it); default: none\n"
      "\n"
      "Keys in the window: Escape, Backspace or the Back key is Back (on the title\n"
      "screen the grown-up gate comes first, then \"Leave Zeffolo?\": Shift + Back\n"
      "held 3 s opens the gate); F11 switches full screen; for a parent, behind the\n"
      "same gate: L on the title screen opens the language list, V switches the\n"
      "numbers' and letters' voices between English and the game's language.\n"
      "\n"
      "Exit codes: 0 done, 1 the game could not start, 2 a flag, a folder or the\n"
      "display is wrong (said on stderr), 128 + N stopped by signal N.\n",
      engine::Files::defaultDataFolder().c_str());
}

// An empty result means the folder is complete. Otherwise it is a phrase for a message: with kinds
// a and b both absent, missing is " a/ b/" and the result "no a/ b/". The error_code overloads
// make a folder that cannot be examined count as missing instead of throwing.
std::string missingGameParts(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "no such folder";
  std::string missing;
  for (const char* kind : kAssetKinds) {
    if (!fs::is_directory(fs::path(folder) / kind, ec)) missing += std::string(" ") + kind + "/";
  }
  return missing.empty() ? std::string() : "no" + missing;
}

// Offers candidates in order of preference and keeps the first complete one. An empty root means
// none was, and tried then lists each place looked at, in order.
AssetSearch findAssetRoot(const std::string& assetsOption, const char* argv0) {
  AssetSearch search;
  std::error_code ec;
  auto consider = [&](const fs::path& folder) {
    // Once a root is found later candidates do nothing, so the steps below need no tests of their
    // own and their order alone decides which wins.
    if (!search.root.empty()) return;
    // Normalised so that two spellings of one place, such as /opt/x/./game and /opt/x/game, are
    // tried and listed once. This works on the text alone and does not follow links.
    const std::string place = folder.lexically_normal().string();
    if (std::find(search.tried.begin(), search.tried.end(), place) != search.tried.end()) return;
    search.tried.push_back(place);
    if (missingGameParts(place).empty()) search.root = place;
  };
  if (!assetsOption.empty()) {
    // Either the assets folder or its game/ subfolder.
    const fs::path given(assetsOption);
    // For /a/assets this tries /a/assets/game, then /a/assets. The return after them means that a
    // folder named by the player is never replaced by another one found elsewhere.
    consider(given / "game");
    consider(given);
    return search;
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // With neither the link nor argv0, exe stays empty, and so does bin: both searches beside the
  // program are then skipped.
  if (ec && argv0 != nullptr) exe = fs::absolute(argv0, ec);
  const fs::path bin = exe.parent_path();
  // Installed: <prefix>/bin/zeffolo beside <prefix>/share/zeffolo.
  if (!bin.empty()) consider(bin.parent_path() / "share" / "zeffolo");
  // In the source tree (a build inside it), or beside a copied program.
  for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
    // From /src/build/bin this looks for assets/game in /src/build/bin, /src/build, /src and /.
    // The nearest one found ends the climb, even if consider then turns it down as incomplete.
    if (fs::is_directory(dir / "assets" / "game", ec)) {
      consider(dir / "assets" / "game");
      break;
    }
    // The parent of / is / itself, so without this test the climb would never end.
    if (dir == dir.parent_path()) break;
  }
#ifdef ZEFFOLO_INSTALLED_ASSETS
  consider(ZEFFOLO_INSTALLED_ASSETS);
#endif
#ifdef ZEFFOLO_SOURCE_ASSETS
  // The source tree this program was built from, wherever the build went.
  consider(ZEFFOLO_SOURCE_ASSETS);
#endif
  return search;
}

// Call it before shotsFolder and configureFiles, as it may set the run and data folders they use.
// In the window an unset data folder stays empty here.
bool prepareFolders(Options& options) {
  std::error_code ec;
  auto usable = [&](const std::string& flag, const std::string& folder) {
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
      refuse(flag + " " + quoted(folder) + " is a file, not a folder");
      return false;
    }
    // The return value is false for a folder that already exists, so only the error code tells a
    // failure.
    fs::create_directories(folder, ec);
    if (ec) {
      refuse(flag + " " + quoted(folder) + " cannot be made: " + ec.message());
      return false;
    }
    // A folder that cannot be written would fail every settings write.
    const fs::path probe = fs::path(folder) / ".zeffolo-write-test";
    {
      std::ofstream out(probe);
      out << "ok";
      // A stream that could not be opened stays failed through the write, so one test covers both.
      // The block around it closes the file before it is removed.
      if (!out) {
        refuse(flag + " " + quoted(folder) + " cannot be written into");
        return false;
      }
    }
    fs::remove(probe, ec);
    return true;
  };
  if (!options.data.empty() && !usable("--data", options.data)) return false;
  if (!options.shots.empty() && !usable("--shots", options.shots)) return false;
  if (options.headless && options.data.empty()) {
    // A headless run is a test or a demo: the player's own settings stay
    // as the player left them.
    const std::string run = freshFolder("zeffolo-headless-");
    if (run.empty()) return false;
    // Remembered so that shotsFolder puts the pictures in the same run folder, next to data.
    options.runFolder = run;
    options.data = (fs::path(run) / "data").string();
    fs::create_directories(options.data, ec);
    std::fprintf(stderr,
                 "zeffolo: a headless run without --data keeps its settings in %s "
                 "(the player's own are not touched)\n",
                 options.data.c_str());
  }
  return true;
}

// Makes a new folder with a unique name under the system's temporary one and returns its path, or
// an empty string after printing why. The caller owns it; nothing here removes it again.
std::string freshFolder(const char* prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp writes the unique letters over the six X's in place, so it needs a buffer of our own
  // that can be changed, and the pattern must end in them.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "zeffolo: cannot make a folder in %s: %s\n", base.c_str(),
                 std::strerror(errno));
    return {};
  }
  return pattern;
}

// Writes its choice back into options, so a second call with the same object gives the same folder
// and prints nothing.
std::string shotsFolder(Options& options) {
  if (options.shots.empty()) {
    // Never a folder of the player's (or the repository's): one of the run's own.
    const std::string run =
        options.runFolder.empty() ? freshFolder("zeffolo-shots-") : options.runFolder;
    if (run.empty()) return {};
    // A folder made just for the shots is used as it is; a headless run's folder also holds data,
    // so the shots get a subfolder: <run>/data and <run>/shots.
    options.shots = options.runFolder.empty() ? run : (fs::path(run) / "shots").string();
    std::fprintf(stderr, "zeffolo: screenshots go to %s (--shots DIR puts them elsewhere)\n",
                 options.shots.c_str());
  }
  std::error_code ec;
  fs::create_directories(options.shots, ec);
  return options.shots;
}

// Gives one search path for each asset kind, in the order of kAssetKinds. assetRoot has to be the
// folder that holds the kinds directly, as findAssetRoot returns it.
void configureFiles(const std::string& assetRoot, const std::string& dataOption) {
  std::vector<std::string> paths;
  for (const char* kind : kAssetKinds) {
    paths.push_back((fs::path(assetRoot) / kind).string());
  }
  engine::Files::shared().setSearchPaths(std::move(paths));
  engine::Files::shared().setWritablePath(dataOption.empty() ? engine::Files::defaultDataFolder()
                                                             : dataOption);
}

// With no path, or a file that cannot be opened, no sink is installed and logging stays as it was.
// Otherwise an older file of that name is emptied first.
EventRecorder::EventRecorder(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    std::fprintf(stderr, "zeffolo: cannot write the events file \"%s\"\n", path.c_str());
    return;
  }
  // The sink keeps a pointer to this recorder, so the recorder must stay where it is and alive
  // until its destructor takes the sink away. Flushing each line keeps what was recorded if the
  // process dies later.
  engine::setEventSink([this](double time, std::string_view kind, const nlohmann::json& details) {
    // Worker threads (HTTP) log too; one line at a time.
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << engine::eventLine(time, kind, details) << '\n';
    out_.flush();
  });
  // Prints each message and records it as an event too. It takes no lock itself: the event sink
  // locks mutex_, and a std::mutex cannot be locked twice by one thread. The length is passed
  // because a string_view need not end in a null.
  engine::setLogSink([](std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    engine::emitEvent("log", nlohmann::json{{"message", std::string(message)}});
  });
}

EventRecorder::~EventRecorder() {
  // Closed means the constructor left early and installed nothing, so there is nothing to take
  // away.
  if (!out_.is_open()) return;
  // The log sink goes first because it feeds the event sink. Both are gone before out_ and mutex_
  // are destroyed.
  engine::setLogSink({});
  engine::setEventSink({});
}

// Applies the options, launches the game, hands it to frames and tears it down. The result is what
// frames returns, or 1 if the game did not launch. A frames callback that returns early still
// passes through the tear-down, so hosts need not repeat it.
int runGame(const Options& options, engine::Size windowSize,
            const std::function<int(engine::Application& app)>& frames) {
  // This tests whether a seed was given, not its value, so --seed 0 counts. The same holds for the
  // settings below: "off" is stored, and a flag left out leaves the stored value alone.
  if (options.seed) engine::Random::shared().seed(*options.seed);
  if (options.grownUpGate) settings::store(keys::GrownUpGate, *options.grownUpGate);
  if (options.gateOnSettings) settings::store(keys::GrownUpGateOnSettings, *options.gateOnSettings);
  if (options.calm) settings::store(keys::CalmMode, *options.calm);
  if (options.colourBlind) settings::store(keys::ColourBlindBalloons, *options.colourBlind);
  // The desktop's reduce-motion wish, as an environment variable: calm for
  // this run, whatever is stored.
  if (const char* reduce = std::getenv("ZEFFOLO_REDUCE_MOTION"))
    setCalmForThisRun(*reduce != '\0' && std::string(reduce) != "0");
  // A parent records their own voice through SDL's capture (the microphone
  // is opened only when a recording starts).
  engine::setMicrophoneFactory([] { return engine::makeSdlMicrophone(); });
  zeffolo::VoiceRecorder::setLockstep(options.headless);
  engine::Director& director = engine::Director::shared();
  director.setDesignSize(kDesignSize);
  director.setWindowSize(windowSize);
  // Stays 1 unless the launch succeeds and frames replaces it.
  int status = 1;
  // Store writes go to a worker, so no frame waits for the disk. Headless,
  // each frame start waits for the writes before it, so the record of what
  // reached the disk is the same on every run.
  engine::SettingsStore::shared().startWriter(/*reportEachFrame=*/options.headless);
  {
    const auto launch = StartupClock::Clock::now();
    std::unique_ptr<engine::Application> app = zeffolo::createApplication();
    // A null application counts as a failed launch. The launch time is recorded either way, and
    // the writer is stopped and the director reset after a failure too.
    const bool launched = app && app->applicationDidFinishLaunching();
    StartupClock::shared().step("launch", launch);
    if (!launched) {
      engine::log("zeffolo: the game did not start");
    } else {
      status = frames(*app);
    }
    // Every flushed value reaches the disk before the process ends.
    engine::SettingsStore::shared().stopWriter();
    // The scenes go before the application object and the host's devices.
    director.reset();
  }
  return status;
}

}  // namespace zeffolo::desktop
