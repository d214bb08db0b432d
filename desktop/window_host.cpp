// The player's window: 1024 x 768 to start with (or the whole screen),
// resizable; the design area keeps its 4:3 shape in it, with sky-blue bars
// where the window is wider or taller, so balloons stay round. Mouse and
// touch screen become touches; Escape, Backspace and the Android back key
// are the Back key; F11 switches the full screen on and off. With --script
// the same steps as headless play in the window at their moments of game
// time, so --bench can measure a scripted stretch of play on a display.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "desktop/frame_bench.h"
#include "desktop/fullscreen.h"
#include "desktop/hosts.h"
#include "desktop/script_input.h"
#include "desktop/stop_signal.h"
#include "desktop/window_input.h"
#include "engine/audio/audio_device.h"
#include "engine/base/fit.h"
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "game/app/parent_keys.h"

namespace zeffolo::desktop {

namespace fs = std::filesystem;

namespace {

// The bars beside (or above and below) the picture: the sky's own blue, so
// a wide screen looks like more sky rather than a frame.
constexpr engine::Color4B kBarColour{92, 184, 240, 255};

engine::Size windowPoints(SDL_Window* window) {
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return engine::Size(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
}

// The director's window is the picture, not the whole window: the design
// area is stretched over exactly that, and the bars are the host's.
engine::Size pictureSize(SDL_Window* window) {
  return engine::fitKeepingShape(windowPoints(window), kDesignSize).size;
}

bool hasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name(driver);
  return name != "offscreen" && name != "dummy";
}

}  // namespace

int runWindowHost(const Options& options) {
  ParsedScript script;
  if (!options.script.empty()) {
    auto loaded = loadScript(options.script);
    if (!loaded) return 2;
    script = std::move(*loaded);
  }
  std::string shotsDir;
  if (script.hasShots()) {
    Options own = options;
    shotsDir = shotsFolder(own);
    if (shotsDir.empty()) return 2;
  }

  StartupClock& startup = StartupClock::shared();
  auto since = StartupClock::Clock::now();
  // Our own stop signals (stop_signal.h), not SDL's quit event: the loop
  // ends at the next frame whatever the window's events are doing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr,
                 "zeffolo: cannot open a window: %s\n"
                 "zeffolo: start it on a desktop, or play without a display: zeffolo --headless\n",
                 SDL_GetError());
    return 2;
  }
  // Without a display SDL falls back to drawing nowhere: a window no one
  // sees, drawn in software at a frame a minute. Say so instead.
  if (!hasDisplay()) {
    std::fprintf(stderr,
                 "zeffolo: no display to open a window on (SDL's video driver is \"%s\"; "
                 "DISPLAY and WAYLAND_DISPLAY say where one is)\n"
                 "zeffolo: start it on a desktop, or play without a display: zeffolo --headless\n",
                 SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
    SDL_Quit();
    return 2;
  }
  // Touches arrive as touches, the mouse as the mouse: no synthetic copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  startup.device("SDL video", since);

  since = StartupClock::Clock::now();
  SDL_Window* window =
      SDL_CreateWindow("Zeffolo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       static_cast<int>(kDesignSize.width), static_cast<int>(kDesignSize.height),
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::fprintf(stderr,
                 "zeffolo: cannot open a window: %s\n"
                 "zeffolo: start it on a desktop, or play without a display: zeffolo --headless\n",
                 SDL_GetError());
    SDL_Quit();
    return 2;
  }
  // The bench paces its frames itself, without the screen's vsync: a
  // present that waits for the next refresh would count that wait as work,
  // and every frame a hair past 1/60 s would look late.
  // Asked for once the window exists: how depends on whether a window
  // manager runs.
  Fullscreen fullscreen(window);
  if (options.fullscreen) fullscreen.set(true);
  startup.device("window", since);
  const bool selfPaced = options.bench >= 0.0;
  since = StartupClock::Clock::now();
  auto renderer = engine::SdlRenderer::createForWindow(window, kDesignSize, /*vsync=*/!selfPaced);
  if (!renderer) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  startup.device("renderer", since);
  renderer->setKeepsDesignShape(true);
  // No native message box: it would stop the game until someone clicked it.
  // What the game has to say (a saved picture) it shows over the screen.
  // The real sound card; without one the engine says so once and goes on
  // with the recording device, silent.
  since = StartupClock::Clock::now();
  engine::AudioEngine::setShared(
      engine::openAudioDevice({}, [] { return engine::Director::shared().totalTime(); }));
  startup.device("sound card", since);

  engine::Director& director = engine::Director::shared();
  const int status = runGame(options, pictureSize(window), [&](engine::Application& app) {
    bool running = true;
    bool background = false;
    WindowInput input;
    // A shot is drawn from the game as the frames so far left it, read back
    // from the window's renderer and not shown; the frame after it draws
    // the window's picture afresh.
    int shotStatus = 0;
    WindowScript played(script, [&](std::size_t i) {
      renderer->beginFrame(kBarColour);
      director.drawScene(*renderer);
      const std::string path = (fs::path(shotsDir) / script.steps[i].file).string();
      if (!renderer->readPixels().savePng(path)) shotStatus = 1;
    });
    Uint64 last = SDL_GetPerformanceCounter();
    const bool bench = options.bench >= 0.0;
    FrameBench report;
    const auto benchStart = FrameBench::Clock::now();
    const auto period = std::chrono::duration_cast<FrameBench::Clock::duration>(
        std::chrono::duration<double>(1.0 / 60.0));
    auto nextFrame = benchStart;
    while (running) {
      if (stopRequested()) break;
      if (selfPaced) {
        // Start on the next 1/60 s tick; a frame that overran starts at once
        // and the ticks start again from it, as a missed refresh would.
        const auto now = FrameBench::Clock::now();
        if (now < nextFrame) {
          std::this_thread::sleep_until(nextFrame);
        } else {
          nextFrame = now;
        }
        nextFrame += period;
      }
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        switch (input.handle(e, windowPoints(window))) {
          case WindowAction::Quit:
            running = false;
            break;
          case WindowAction::Resized:
            director.setWindowSize(pictureSize(window));
            break;
          case WindowAction::ToggleFullscreen:
            fullscreen.toggle();
            break;
          case WindowAction::Background:
            if (!background) {
              background = true;
              app.applicationDidEnterBackground();
            }
            break;
          case WindowAction::Foreground:
            if (background) {
              background = false;
              app.applicationWillEnterForeground();
            }
            break;
          case WindowAction::LanguagePopup:
            zeffolo::pressLanguageKey();
            break;
          case WindowAction::ToggleVoices:
            zeffolo::pressVoicesKey();
            break;
          case WindowAction::None:
            break;
        }
      }
      const Uint64 now = SDL_GetPerformanceCounter();
      // The director clamps a long frame (a dragged window, a suspend).
      const double dt =
          static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
      last = now;
      const std::string before = bench ? runningScreenName() : std::string();
      const auto t0 = FrameBench::Clock::now();
      played.beforeFrame();
      director.tick(dt);
      // The player said Yes to "Leave Zeffolo?": the store's writer is
      // stopped, and so waited for, on the way out.
      if (director.isEndRequested()) running = false;
      const auto t1 = FrameBench::Clock::now();
      renderer->beginFrame(kBarColour);
      director.drawScene(*renderer);
      const auto t2 = FrameBench::Clock::now();
      renderer->endFrame();
      fullscreen.frameShown();
      if (!startup.shown()) {
        startup.step("first update", FrameBench::ms(t0, t1));
        startup.step("first drawing", FrameBench::ms(t1, t2));
        startup.step("first present", t2);
        startup.frameShown();
      }
      if (bench) {
        const auto t3 = FrameBench::Clock::now();
        const std::string after = runningScreenName();
        report.frame(FrameBench::ms(t0, t1), FrameBench::ms(t1, t2), FrameBench::ms(t2, t3),
                     after != before ? after : std::string(), renderer->drawCalls());
        if (FrameBench::ms(benchStart, t3) >= options.bench * 1000.0) running = false;
      }
    }
    if (bench) report.print(stdout);
    return shotStatus;
  });
  renderer.reset();
  SDL_DestroyWindow(window);
  // SDL_mixer must close before SDL does.
  engine::AudioEngine::setShared(nullptr);
  SDL_Quit();
  return status;
}

}  // namespace zeffolo::desktop
