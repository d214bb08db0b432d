#include "desktop/host_setup.h"

#include "desktop/frame_bench.h"
#include "desktop/script.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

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

std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "zeffolo: %s needs a value\n", name);
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--grown-up-gate" || arg == "--gate-settings" || arg == "--calm" ||
               arg == "--colour-blind") {
      auto v = value(arg.c_str());
      if (!v) return std::nullopt;
      if (*v != "on" && *v != "off") {
        std::fprintf(stderr, "zeffolo: %s takes on or off, not \"%s\"\n", arg.c_str(), v->c_str());
        return std::nullopt;
      }
      (arg == "--grown-up-gate"  ? o.grownUpGate
       : arg == "--calm"         ? o.calm
       : arg == "--colour-blind" ? o.colourBlind
                                 : o.gateOnSettings) = (*v == "on");
    } else if (arg == "--seed" || arg == "--seconds" || arg == "--script" || arg == "--shots" ||
               arg == "--events" || arg == "--assets" || arg == "--data" || arg == "--bench" ||
               arg == "--voices" || arg == "--memory") {
      auto v = value(arg.c_str());
      if (!v) return std::nullopt;
      try {
        if (arg == "--seed") {
          unsigned long long n = std::stoull(*v);
          if (n > 0xFFFFFFFFull) throw std::out_of_range("seed");
          o.seed = static_cast<std::uint32_t>(n);
        } else if (arg == "--seconds") {
          o.seconds = std::stod(*v);
          // As for script times: a run past a day would not end.
          if (!(o.seconds >= 0.0) || o.seconds > kLongestRunSeconds)
            throw std::out_of_range("seconds");
        } else if (arg == "--bench") {
          o.bench = std::stod(*v);
          if (!(o.bench >= 0.0) || o.bench > kLongestRunSeconds) throw std::out_of_range("bench");
        } else if (arg == "--script") {
          o.script = *v;
        } else if (arg == "--shots") {
          o.shots = *v;
        } else if (arg == "--events") {
          o.events = *v;
        } else if (arg == "--assets") {
          o.assets = *v;
        } else if (arg == "--memory") {
          o.memory = *v;
        } else if (arg == "--voices") {
          if (*v != "english" && *v != "language") throw std::invalid_argument("voices");
          o.voicesInOwnLanguage = *v == "language";
        } else {
          o.data = *v;
        }
      } catch (const std::exception&) {
        std::fprintf(stderr, "zeffolo: bad value \"%s\" for %s\n", v->c_str(), arg.c_str());
        return std::nullopt;
      }
    } else {
      std::fprintf(stderr, "zeffolo: unknown argument \"%s\" (zeffolo --help lists them)\n",
                   arg.c_str());
      return std::nullopt;
    }
  }
  return o;
}

void printUsage(std::FILE* to) {
  std::fprintf(
      to,
      "usage: zeffolo [OPTIONS]           the game in a window\n"
      "       zeffolo --headless [OPTIONS] the game without a display, driven by a script\n"
      "\n"
      "  --help, -h      print this and stop\n"
      "  --assets DIR    the assets folder (the one holding game/); default: the first\n"
      "                  assets/ found beside the program or above it\n"
      "  --data DIR      folder for settings and saved pictures; default:\n"
      "                  %s\n"
      "  --seed N        seed of the random source, 0-4294967295; default 5489, the same\n"
      "                  every run\n"
      "  --verbose       also log each call meant for the Java side, and each skeleton\n"
      "                  read or reused; default off\n"
      "  --bench S       stop after S seconds and report the frame times; default off.\n"
      "                  Free play at its peak in a window without a display:\n"
      "                  xvfb-run -a -s \"-screen 0 1280x1024x24\" zeffolo \\\n"
      "                    --script bench/freeplay_peak.script --bench 60\n"
      "  --script FILE   taps, drags, Back, keys, wheel turns and screenshots at moments\n"
      "                  of game time; in the window they come on top of the player's\n"
      "                  own; default: none\n"
      "  --shots DIR     folder for the script's screenshots (in the window, read back\n"
      "                  from its picture); default: shots\n"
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
      "screen it asks \"Leave Zeffolo?\", behind the grown-up gate: Shift + Back held\n"
      "3 s opens it); F11 switches full screen; L on the title\n"
      "screen opens the language list.\n",
      engine::Files::defaultDataFolder().c_str());
}

std::string findAssetRoot(const std::string& assetsOption, const char* argv0) {
  std::error_code ec;
  if (!assetsOption.empty()) {
    fs::path p(assetsOption);
    if (fs::is_directory(p / "game", ec)) return (p / "game").string();
    if (fs::is_directory(p, ec)) return p.string();
    return {};
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "assets" / "game", ec)) return (dir / "assets" / "game").string();
    if (dir == dir.parent_path()) break;
  }
  return {};
}

void configureFiles(const std::string& assetRoot, const std::string& dataOption) {
  std::vector<std::string> paths;
  for (const char* kind : {"images", "skeletons", "particles", "sounds", "fonts", "data"}) {
    paths.push_back((fs::path(assetRoot) / kind).string());
  }
  engine::Files::shared().setSearchPaths(std::move(paths));
  engine::Files::shared().setWritablePath(dataOption.empty() ? engine::Files::defaultDataFolder()
                                                             : dataOption);
}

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
  engine::setEventSink([this](double time, std::string_view kind, const nlohmann::json& details) {
    // Worker threads (HTTP) log too; one line at a time.
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << engine::eventLine(time, kind, details) << '\n';
    out_.flush();
  });
  engine::setLogSink([](std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    engine::emitEvent("log", nlohmann::json{{"message", std::string(message)}});
  });
}

EventRecorder::~EventRecorder() {
  if (!out_.is_open()) return;
  engine::setLogSink({});
  engine::setEventSink({});
}

int runGame(const Options& options, engine::Size windowSize,
            const std::function<int(engine::Application& app)>& frames) {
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
  int status = 1;
  // Store writes go to a worker, so no frame waits for the disk. Headless,
  // each frame start waits for the writes before it, so the record of what
  // reached the disk is the same on every run.
  engine::SettingsStore::shared().startWriter(/*reportEachFrame=*/options.headless);
  {
    const auto launch = StartupClock::Clock::now();
    std::unique_ptr<engine::Application> app = zeffolo::createApplication();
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
