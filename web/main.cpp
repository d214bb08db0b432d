// The web page's host: the same game library as the desktop and the JVM,
// compiled to WebAssembly. The page's script (web/zeffolo_page.js) turns
// pointer events on the canvas into design-space touches, Escape and the
// browser's back into the Back key and the page's visibility into
// background and foreground, and calls in through the functions exported
// below. Each animation frame ticks the director once and shows the frame
// on the canvas.
//
// Drawing: a WebGL renderer on the canvas, through SDL's window. With
// ?fixed=1 (or ?draw=software) it is instead SDL's software rasteriser into
// a 1024 x 768 picture, the one the headless desktop host shoots, put on
// the canvas, so a shot of the page and a shot of the desktop of the same
// frame agree; the page scales the canvas to fit.
//
// With ?fixed=1 every frame is 1/60 s of game time whatever the real time,
// as headless, and the page runs frames as fast as it can up to the time
// the test holds it at (zeffolo_hold_at); the browser test drives it so and
// reads the event record the page keeps, line for line what the headless
// host writes. Its first frame waits until every file of the game is in
// (the page loads the title screen's first and the rest behind), so a run
// is the same however fast the files came.
#include <emscripten.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/audio/microphone.h"
#include "engine/base/events.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/director.h"
#include "game/app/create_application.h"
#include "game/core/globals.h"
#include "game/core/voice_pack.h"
#include "game/platform/host.h"
#include "web/touch_queue.h"
#include "web/web_microphone.h"

namespace {

constexpr engine::Size kDesignSize{1024.0f, 768.0f};
constexpr double kFrame = 1.0 / 60.0;
// Where the page's script puts the package's files and the stored settings.
constexpr const char* kAssetRoot = "/assets";
constexpr const char* kDataFolder = "/data";

struct Page {
  std::unique_ptr<engine::SdlRenderer> renderer;
  SDL_Window* window = nullptr;  // WebGL drawing only
  std::unique_ptr<engine::Application> app;
  zeffolo::web::TouchQueue touches;
  bool fixed = false;
  bool recording = false;  // the page keeps the event record
  bool filesIn = false;  // the page has every file of the game (fixed mode waits for it)
  bool background = false;
  bool ended = false;
  double lastNow = 0.0;   // ms, real time of the last frame
  double holdAt = -1.0;   // fixed mode: no frame starts at or after this game time
  std::string voicePack;  // the pack asked of the page last
};

Page& page() {
  static Page* p = new Page();  // lives as long as the page: never destroyed
  return *p;
}

// The same line the desktop's events file holds, handed to the page.
void recordEvent(double time, std::string_view kind, const nlohmann::json& details) {
  const std::string text = engine::eventLine(time, kind, details);
  EM_ASM({ Module.zeffoloPage.recordEvent(UTF8ToString($0)); }, text.c_str());
}

void show(const engine::Image& image) {
  EM_ASM({ Module.zeffoloPage.showFrame($0, $1, $2); }, image.rgba.data(), image.width,
         image.height);
}

// Asks the page for the voices of the language in use once, when they are
// wanted: the first package carries English only.
void askForVoicePack() {
  Page& p = page();
  const std::string code =
      zeffolo::voicesInOwnLanguage() ? zeffolo::voicePackCode(zeffolo::LanguageID) : std::string();
  if (code.empty() || code == p.voicePack) return;
  p.voicePack = code;
  EM_ASM({ Module.zeffoloPage.fetchVoicePack(UTF8ToString($0)); }, code.c_str());
}

// Fixed mode runs frames for at most this long in one of the browser's
// animation frames, and draws only the last: the game does not depend on
// what is drawn, and the test does not wait on the display's rate. ms.
constexpr double kFixedBudgetMs = 12.0;

bool held(const Page& p) {
  return p.holdAt >= 0.0 && engine::Director::shared().totalTime() + kFrame / 2.0 >= p.holdAt;
}

void tick(Page& p, double dt) {
  engine::Director& director = engine::Director::shared();
  p.touches.deliverFrame([&](engine::TouchPhase phase, int id, engine::Vec2 design) {
    director.queueTouchDesign(phase, id, design);
    // In the page's record (off unless asked for), each touch the frame
    // hands to the game, so a test sees which frame got it.
    if (p.recording)
      engine::emitEvent("touch", {{"phase", static_cast<int>(phase)}, {"id", id},
                                  {"x", design.x}, {"y", design.y}});
  });
  director.tick(dt);
}

void frame() {
  Page& p = page();
  if (p.ended) return;
  engine::Director& director = engine::Director::shared();
  const double now = emscripten_get_now();
  if (p.fixed) {
    if (!p.filesIn) p.filesIn = EM_ASM_INT({ return Module.zeffoloPage.complete ? 1 : 0; }) != 0;
    if (held(p) || !p.filesIn) return;
    do {
      tick(p, kFrame);
    } while (!held(p) && !director.isEndRequested() && emscripten_get_now() - now < kFixedBudgetMs);
  } else {
    // The director clamps a long frame (a tab that slept).
    tick(p, (now - p.lastNow) / 1000.0);
  }
  p.lastNow = now;
  p.renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
  director.drawScene(*p.renderer);
  p.renderer->endFrame();
  if (p.window) {
    // SDL's own copies of the page's input: the page's script reads it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EM_ASM({ Module.zeffoloPage.frameShown(); });
  } else {
    show(p.renderer->readPixels());
  }
  askForVoicePack();
  if (director.isEndRequested()) {
    // The player left through "Leave Zeffolo?": a page cannot close itself,
    // so it says goodbye; the settings are on disk already.
    p.ended = true;
    engine::audio().stopAllEffects();
    engine::audio().stopBackgroundMusic();
    EM_ASM({ Module.zeffoloPage.ended(); });
  }
}

}  // namespace

extern "C" {

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in design space.
EMSCRIPTEN_KEEPALIVE void zeffolo_touch(int phase, int id, double x, double y) {
  page().touches.push(static_cast<engine::TouchPhase>(phase), id,
                      engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

EMSCRIPTEN_KEEPALIVE void zeffolo_back() {
  engine::Director::shared().queueBackKey();
}

EMSCRIPTEN_KEEPALIVE void zeffolo_visible(int visible) {
  Page& p = page();
  if (!p.app || p.ended) return;
  if (!visible && !p.background) {
    p.background = true;
    p.app->applicationDidEnterBackground();
  } else if (visible && p.background) {
    p.background = false;
    p.lastNow = emscripten_get_now();
    p.app->applicationWillEnterForeground();
  }
}

// Fixed mode: frames run until the game time reaches `seconds` (rounded to
// a frame) and wait there; a negative value lets them run on.
EMSCRIPTEN_KEEPALIVE void zeffolo_hold_at(double seconds) {
  page().holdAt = seconds;
}

// The WebGL canvas's size in pixels, as the page's script measures the
// screen under it; SDL's window follows, and the renderer draws into all of
// it from the next frame on.
EMSCRIPTEN_KEEPALIVE void zeffolo_canvas_pixels(int width, int height) {
  Page& p = page();
  if (p.window == nullptr || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(p.window, width, height);
}

EMSCRIPTEN_KEEPALIVE double zeffolo_time() {
  return engine::Director::shared().totalTime();
}

}  // extern "C"

int main() {
  Page& p = page();
  p.fixed = EM_ASM_INT({ return Module.zeffoloPage.fixedStep ? 1 : 0; }) != 0;
  const double seed = EM_ASM_DOUBLE({ return Module.zeffoloPage.seed; });
  p.holdAt = EM_ASM_DOUBLE({ return Module.zeffoloPage.holdAt; });
  const bool record = EM_ASM_INT({ return Module.zeffoloPage.recordEvents ? 1 : 0; }) != 0;

  p.recording = record;
  if (record) {
    engine::setEventSink(recordEvent);
    engine::setLogSink([](std::string_view message) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
      engine::emitEvent("log", nlohmann::json{{"message", std::string(message)}});
    });
  }

  std::vector<std::string> paths;
  for (const char* kind : {"images", "skeletons", "particles", "sounds", "fonts", "data"})
    paths.push_back(std::string(kAssetRoot) + "/" + kind);
  engine::Files::shared().setSearchPaths(std::move(paths));
  engine::Files::shared().setWritablePath(kDataFolder);
  // A parent's own voice: the page's microphone, asked for only at a recording.
  engine::setMicrophoneFactory([] { return zeffolo::web::makeWebMicrophone(); });

  zeffolo::setHost(zeffolo::Host::Desktop);
  engine::log("No Java side here: calls meant for it are recorded, not sent");

  const bool software =
      p.fixed || EM_ASM_INT({ return Module.zeffoloPage.softwareDrawing ? 1 : 0; }) != 0;
  const int width = static_cast<int>(kDesignSize.width);
  const int height = static_cast<int>(kDesignSize.height);
  if (software) {
    if (SDL_Init(0) != 0) {
      engine::log("zeffolo: SDL_Init failed: %s", SDL_GetError());
      return 1;
    }
    p.renderer = engine::SdlRenderer::createSoftware(width, height, kDesignSize);
  } else {
    // The page's script turns keys and pointers into the game's input; SDL
    // keeps its hands off the keyboard outside the canvas.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      engine::log("zeffolo: SDL_Init failed: %s", SDL_GetError());
      return 1;
    }
    p.window = SDL_CreateWindow("Zeffolo", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                height, 0);
    if (p.window == nullptr) {
      engine::log("zeffolo: no canvas to draw on: %s", SDL_GetError());
      return 1;
    }
    p.renderer = engine::SdlRenderer::createForWindow(p.window, kDesignSize, /*vsync=*/false);
    if (p.renderer) engine::log("zeffolo: drawing with %s", p.renderer->driverName().c_str());
  }
  if (!p.renderer) return 1;

  // The browser's sound, in fixed mode too: the record of what played comes
  // from the device's calls, so it does not wait on the browser's decoding.
  engine::AudioEngine::setShared(
      engine::openAudioDevice({}, [] { return engine::Director::shared().totalTime(); }));

  if (seed >= 0.0) engine::Random::shared().seed(static_cast<std::uint32_t>(seed));
  engine::Director& director = engine::Director::shared();
  director.setAnimationInterval(kFrame);
  director.setDesignSize(kDesignSize);
  director.setWindowSize(kDesignSize);
  // No writer thread in a page: each flush writes the file in place, and the
  // page's script copies the folder into the browser's storage after it.
  p.app = zeffolo::createApplication();
  if (!p.app || !p.app->applicationDidFinishLaunching()) {
    engine::log("zeffolo: the game did not start");
    return 1;
  }
  p.lastNow = emscripten_get_now();
  EM_ASM({ Module.zeffoloPage.started(); });
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
