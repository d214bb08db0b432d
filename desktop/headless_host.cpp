// Runs the game without a display: fixed 1/60 s frames, input from a script,
// screenshots drawn only for the frames that are shot, so an hour of play
// takes well under a minute.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "desktop/frame_bench.h"
#include "desktop/hosts.h"
#include "desktop/script.h"
#include "desktop/script_input.h"
#include "desktop/stop_signal.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "engine/scene/headless_loop.h"

namespace zeffolo::desktop {

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The process's resident memory in kB, from /proc (0 where there is none).
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The most the process has held since the count last started again
// (VmHWM), in kB; 0 where the system does not say. Between two frame ends
// a screen's build holds more for a moment than either frame shows.
long peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

// Starts the peak count again from what the process holds now; false where
// the system does not allow it (the peak is then the process's own, since
// it started, and only frame ends are told apart).
bool restartPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good();
}

}  // namespace

int runHeadlessHost(const Options& options) {
  // SDL's dummy drivers: nothing here may need a display or a sound card.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  ParsedScript script;
  if (!options.script.empty()) {
    auto loaded = loadScript(options.script);
    if (!loaded) return 2;
    script = std::move(*loaded);
  }
  const bool bench = options.bench >= 0.0;
  const double seconds = options.seconds >= 0.0 ? options.seconds
                         : bench                ? options.bench
                                 : (options.script.empty() ? 10.0 : script.lastTime() + 1.0);

  std::string shotsDir;
  if (script.hasShots()) {
    Options own = options;
    shotsDir = shotsFolder(own);
    if (shotsDir.empty()) return 2;
  }

  EventRecorder recorder(options.events);
  if (!options.events.empty() && !recorder.ok()) return 2;

  StartupClock& startup = StartupClock::shared();
  auto since = StartupClock::Clock::now();
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "zeffolo: SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  // Audio: the headless host keeps the recording device AudioEngine starts
  // with, so every sound becomes an event and no sound card is needed.

  engine::Director& director = engine::Director::shared();
  director.setAnimationInterval(kFrame);

  startup.device("SDL", since);
  since = StartupClock::Clock::now();
  auto renderer = engine::SdlRenderer::createSoftware(
      static_cast<int>(kDesignSize.width), static_cast<int>(kDesignSize.height), kDesignSize);
  if (!renderer) {
    SDL_Quit();
    return 1;
  }
  startup.device("renderer", since);

  const int status = runGame(options, kDesignSize, [&](engine::Application&) {
    int shotStatus = 0;
    {
      engine::HeadlessLoop loop(kFrame);
      auto shoot = [&](const std::string& file) {
        renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
        director.drawScene(*renderer);
        renderer->endFrame();
        const std::string path = (fs::path(shotsDir) / file).string();
        if (!renderer->readPixels().savePng(path)) shotStatus = 1;
      };
      std::vector<bool> shot(script.steps.size(), false);
      scheduleScript(script, loop.schedule(), [&shoot, &shot, &script](std::size_t i) {
        shot[i] = true;
        shoot(script.steps[i].file);
      });
      if (bench) {
        // Frame by frame, each one drawn, as a display would.
        FrameBench report;
        const auto frames = static_cast<std::uint64_t>(std::llround(seconds / kFrame));
        for (std::uint64_t f = 0; f < frames && !director.isEndRequested() && !stopRequested();
             ++f) {
          const std::string before = runningScreenName();
          const auto t0 = FrameBench::Clock::now();
          loop.advanceFrames(1);
          const auto t1 = FrameBench::Clock::now();
          renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
          director.drawScene(*renderer);
          renderer->endFrame();
          const auto t2 = FrameBench::Clock::now();
          if (!startup.shown()) {
            startup.step("first update", FrameBench::ms(t0, t1));
            startup.step("first drawing", FrameBench::ms(t1, t2));
            startup.frameShown();
          }
          const std::string after = runningScreenName();
          report.frame(FrameBench::ms(t0, t1), FrameBench::ms(t1, t2), 0.0,
                       after != before ? after : std::string(), renderer->drawCalls());
        }
        report.print(stdout);
      } else if (!options.memory.empty()) {
        // Frame by frame, sampling memory after each: a line per screen
        // entered, with the resident memory in its first frame, in the last
        // frame of the screen before, and the most over that screen's stay.
        std::ofstream out(options.memory);
        if (!out) {
          std::fprintf(stderr, "zeffolo: cannot write \"%s\"\n", options.memory.c_str());
          return 2;
        }
        // The peak of a stay is the process's high-water mark over it, so
        // what a build holds between two frame ends counts too.
        const bool peaks = restartPeakResident() && peakResidentKb() > 0;
        out << "# seconds screen rss_kb rss_kb_before peak_kb_before pictures_kb decodes\n";
        out << "# peaks: " << (peaks ? "the process's high-water mark over each stay" : "frame ends only")
            << '\n';
        auto line = [&out](double t, const std::string& name, long now, long before, long most) {
          const auto& pictures = engine::TextureCache::shared();
          out << t << ' ' << (name.empty() ? "-" : name) << ' ' << now << ' ' << before << ' '
              << most << ' ' << pictures.bytes() / 1024 << ' ' << pictures.decodes() << '\n';
        };
        std::string screen = runningScreenName();
        long last = residentKb();
        long peak = std::max(last, peaks ? peakResidentKb() : 0);
        line(0.0, screen, last, last, peak);
        if (peaks) restartPeakResident();
        peak = last;
        const auto frames = static_cast<std::uint64_t>(std::llround(seconds / kFrame));
        for (std::uint64_t f = 0; f < frames && !director.isEndRequested() && !stopRequested();
             ++f) {
          loop.advanceFrames(1);
          const long now = residentKb();
          // The frame that enters a screen built it: its peak belongs to
          // the stay that ends here, as its frame-end sample does not.
          peak = std::max(peak, peaks ? peakResidentKb() : now);
          const std::string after = runningScreenName();
          if (after != screen) {
            line(loop.time(), after, now, last, std::max(peak, now));
            screen = after;
            if (peaks) restartPeakResident();
            peak = now;
          } else {
            peak = std::max(peak, now);
          }
          last = now;
        }
        line(loop.time(), "end", last, last, peak);
      } else {
        // Frame by frame, so a stop signal ends even an hour's run at once.
        const auto frames = static_cast<std::uint64_t>(std::llround(seconds / kFrame));
        for (std::uint64_t f = 0; f < frames && !director.isEndRequested() && !stopRequested(); ++f)
          loop.advanceFrames(1);
      }
      // A shot at the very end of the run has no frame after it. After the
      // player chose to leave there is nothing more to shoot.
      if (!director.isEndRequested() && !stopRequested())
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
          const ScriptStep& s = script.steps[i];
          if (s.kind == ScriptStep::Kind::Shot && !shot[i] && s.at <= seconds + 1e-9) shoot(s.file);
        }
    }
    return shotStatus;
  });
  renderer.reset();
  SDL_Quit();
  return status;
}

}  // namespace zeffolo::desktop
