// The window's events as the game receives them, without opening a window:
// where a click lands in the design, which keys are Back, fingers, and when
// the app goes to the background.
#include "desktop/window_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/script_input.h"
#include "engine/scene/headless_loop.h"
#include "engine/scene/layer.h"
#include "game/overlays/grown_up_gate.h"
#include "support/harness.h"

namespace zeffolo::desktop {
namespace {

// Records what reaches a touch- and Back-enabled layer.
class Recorder : public engine::Layer {
 public:
  bool init() override {
    if (!engine::Layer::init()) return false;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    return true;
  }
  void onTouchesBegan(const std::vector<engine::Touch>& t) override { record('b', t); }
  void onTouchesMoved(const std::vector<engine::Touch>& t) override { record('m', t); }
  void onTouchesEnded(const std::vector<engine::Touch>& t) override { record('e', t); }
  void onBackKey() override {
    ++backs;
    backTimes.push_back(engine::Director::shared().totalTime());
  }
  void onMouseScroll(engine::Vec2 at, engine::Vec2 amount) override {
    wheels.push_back({at, amount});
  }

  struct Seen {
    char phase;
    int id;
    engine::Vec2 at;
    double time;  // the director's total time when it arrived
  };
  std::vector<Seen> seen;
  int backs = 0;
  std::vector<double> backTimes;
  struct Wheel {
    engine::Vec2 at;
    engine::Vec2 amount;
  };
  std::vector<Wheel> wheels;

 private:
  void record(char phase, const std::vector<engine::Touch>& touches) {
    for (const auto& t : touches)
      seen.push_back({phase, t.id, t.location, engine::Director::shared().totalTime()});
  }
};

class WindowInputTest : public testing_support::EngineHarness {
 protected:
  void SetUp() override {
    EngineHarness::SetUp();
    // A window twice the design size: a point in it is half as far in the design.
    director().setWindowSize(kWindow);
    auto scene = engine::Scene::create();
    layer_ = engine::makeNode<Recorder>();
    scene->addChild(layer_);
    run(scene);
  }

  WindowAction send(const SDL_Event& e) { return input_.handle(e, kWindow); }

  static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                               Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event wheel(int x, int y, float notches, Uint32 direction, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = direction;
    return e;
  }
  static SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }

  static constexpr engine::Size kWindow{2048.0f, 1536.0f};
  std::shared_ptr<Recorder> layer_;
  WindowInput input_;
};

TEST_F(WindowInputTest, AMouseClickIsOneTouchInDesignSpace) {
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 1030, 1272));  // window y down
  send(mouseMotion(1100, 1272));
  send(mouseButton(SDL_MOUSEBUTTONUP, 1100, 1272));
  advanceFrames(1);
  ASSERT_EQ(layer_->seen.size(), 3u);
  EXPECT_EQ(layer_->seen[0].phase, 'b');
  EXPECT_EQ(layer_->seen[0].id, WindowInput::kMouseFinger);
  // (1030, 1272) of a 2048 x 1536 window is (515, 132) of the design, y up.
  EXPECT_NEAR(layer_->seen[0].at.x, 515.0f, 0.01f);
  EXPECT_NEAR(layer_->seen[0].at.y, 132.0f, 0.01f);
  EXPECT_EQ(layer_->seen[1].phase, 'm');
  EXPECT_EQ(layer_->seen[2].phase, 'e');
  EXPECT_NEAR(layer_->seen[2].at.x, 550.0f, 0.01f);
}

// A 16:9 window (a full HD screen) shows the 4:3 design as a 1440 x 1080
// picture between two 240-point bars.
TEST_F(WindowInputTest, AWideWindowMapsTouchesThroughTheSameFitAndDropsTheBars) {
  constexpr engine::Size kWide{1920.0f, 1080.0f};
  director().setWindowSize(engine::Size(1440.0f, 1080.0f));  // what the host says
  struct Case {
    const char* where;
    int x, y;
    bool lands;
    engine::Vec2 design;
  };
  const Case cases[] = {
      {"centre", 960, 540, true, {512, 384}},
      {"picture's top left", 240, 0, true, {0, 768}},
      {"picture's bottom right", 1680, 1080, true, {1024, 0}},
      {"play button", 240 + 724, 1080 - 186, true, {515, 132}},
      {"left bar", 100, 540, false, {}},
      {"right bar", 1800, 300, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    layer_->seen.clear();
    input_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, c.x, c.y), kWide);
    input_.handle(mouseButton(SDL_MOUSEBUTTONUP, c.x, c.y), kWide);
    advanceFrames(1);
    if (!c.lands) {
      EXPECT_TRUE(layer_->seen.empty());
      EXPECT_FALSE(input_.isMouseDown());
      continue;
    }
    ASSERT_EQ(layer_->seen.size(), 2u);
    EXPECT_NEAR(layer_->seen[0].at.x, c.design.x, 0.75f);
    EXPECT_NEAR(layer_->seen[0].at.y, c.design.y, 0.75f);
  }

  // A finger on a bar is dropped; one that starts in the picture and slides
  // onto a bar lifts at the picture's edge.
  layer_->seen.clear();
  input_.handle(finger(SDL_FINGERDOWN, 5, 0.02f, 0.5f), kWide);
  input_.handle(finger(SDL_FINGERUP, 5, 0.02f, 0.5f), kWide);
  input_.handle(finger(SDL_FINGERDOWN, 6, 0.5f, 0.5f), kWide);
  input_.handle(finger(SDL_FINGERUP, 6, 0.99f, 0.5f), kWide);
  advanceFrames(1);
  ASSERT_EQ(layer_->seen.size(), 2u);
  EXPECT_NEAR(layer_->seen[1].at.x, 1024.0f, 0.75f);
  EXPECT_EQ(input_.fingersDown(), 0u);
}

// A tall window: the bars are above and below.
TEST_F(WindowInputTest, ATallWindowHasItsBarsAboveAndBelow) {
  constexpr engine::Size kTall{800.0f, 1000.0f};  // picture 800 x 600 from y 200
  director().setWindowSize(engine::Size(800.0f, 600.0f));
  input_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 100), kTall);  // top bar
  input_.handle(mouseButton(SDL_MOUSEBUTTONUP, 400, 100), kTall);
  input_.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 400, 500), kTall);
  input_.handle(mouseButton(SDL_MOUSEBUTTONUP, 400, 500), kTall);
  advanceFrames(1);
  ASSERT_EQ(layer_->seen.size(), 2u);
  EXPECT_NEAR(layer_->seen[0].at.x, 512.0f, 0.75f);
  EXPECT_NEAR(layer_->seen[0].at.y, 384.0f, 0.75f);
}

TEST_F(WindowInputTest, F11AsksForTheFullScreen) {
  EXPECT_EQ(send(key(SDLK_F11)), WindowAction::ToggleFullscreen);
  EXPECT_EQ(send(key(SDLK_F11, 1)), WindowAction::None);  // held: once
  advanceFrames(1);
  EXPECT_EQ(layer_->backs, 0);
}

TEST_F(WindowInputTest, OnlyTheLeftButtonOfARealMouseMakesTouches) {
  send(mouseMotion(100, 100));                                         // hovering
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT));  // not the left button
  send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  send(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));  // up without a down
  advanceFrames(1);
  EXPECT_TRUE(layer_->seen.empty());
  EXPECT_FALSE(input_.isMouseDown());
}

TEST_F(WindowInputTest, FingersAreTouchesOfTheirOwn) {
  send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
  send(finger(SDL_FINGERDOWN, 78, 0.75f, 0.5f));
  send(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  send(finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f));  // a finger never seen going down
  advanceFrames(1);
  ASSERT_EQ(layer_->seen.size(), 3u);
  EXPECT_NE(layer_->seen[0].id, layer_->seen[1].id);
  EXPECT_NE(layer_->seen[0].id, WindowInput::kMouseFinger);
  EXPECT_NEAR(layer_->seen[0].at.x, 256.0f, 0.01f);
  EXPECT_NEAR(layer_->seen[0].at.y, 384.0f, 0.01f);
  EXPECT_NEAR(layer_->seen[1].at.x, 768.0f, 0.01f);
  EXPECT_EQ(layer_->seen[2].phase, 'e');
  EXPECT_EQ(layer_->seen[2].id, layer_->seen[0].id);
  EXPECT_EQ(input_.fingersDown(), 1u);
}

TEST_F(WindowInputTest, EscapeBackspaceAndTheAndroidBackKeyAreBack) {
  struct Case {
    SDL_Keycode sym;
    Uint8 repeat;
    int backs;
  };
  const Case cases[] = {{SDLK_ESCAPE, 0, 1}, {SDLK_BACKSPACE, 0, 1}, {SDLK_AC_BACK, 0, 1},
                        {SDLK_ESCAPE, 1, 0},  // a held key repeats: one Back only
                        {SDLK_RETURN, 0, 0}, {SDLK_SPACE, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    layer_->backs = 0;
    send(key(c.sym, c.repeat));
    advanceFrames(1);
    EXPECT_EQ(layer_->backs, c.backs);
  }
}

TEST_F(WindowInputTest, ShiftWithBackIsBackAndHoldsTheGateUntilEitherIsLifted) {
  for (SDL_Keycode lifted : {SDLK_ESCAPE, SDLK_LSHIFT}) {
    SCOPED_TRACE(SDL_GetKeyName(lifted));
    layer_->backs = 0;
    SDL_Event down = key(SDLK_ESCAPE);
    down.key.keysym.mod = KMOD_LSHIFT;
    send(down);
    advanceFrames(1);
    EXPECT_EQ(layer_->backs, 1);  // the press that shows the gate
    EXPECT_TRUE(zeffolo::GrownUpGate::keyHeld());
    SDL_Event up = key(lifted);
    up.type = SDL_KEYUP;
    send(up);
    EXPECT_FALSE(zeffolo::GrownUpGate::keyHeld());
  }
}

TEST_F(WindowInputTest, TheWheelScrollsAtThePointerAsTheUserTurnedIt) {
  send(wheel(1030, 1272, 2.0f, SDL_MOUSEWHEEL_NORMAL));
  send(wheel(1030, 1272, 1.0f, SDL_MOUSEWHEEL_FLIPPED));  // "natural" scrolling
  send(wheel(1030, 1272, 1.0f, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
  advanceFrames(1);
  ASSERT_EQ(layer_->wheels.size(), 2u);
  EXPECT_NEAR(layer_->wheels[0].at.x, 515.0f, 0.01f);
  EXPECT_NEAR(layer_->wheels[0].at.y, 132.0f, 0.01f);
  EXPECT_FLOAT_EQ(layer_->wheels[0].amount.y, 2.0f);
  EXPECT_FLOAT_EQ(layer_->wheels[1].amount.y, -1.0f);
  // A layer whose touches are off hears no wheel.
  layer_->setTouchEnabled(false);
  send(wheel(1030, 1272, 2.0f, SDL_MOUSEWHEEL_NORMAL));
  advanceFrames(1);
  EXPECT_EQ(layer_->wheels.size(), 2u);
}

TEST_F(WindowInputTest, LIsTheParentsKeyForTheLanguageList) {
  EXPECT_EQ(send(key(SDLK_l)), WindowAction::LanguagePopup);
  EXPECT_EQ(send(key(SDLK_l, 1)), WindowAction::None);  // held: once
  EXPECT_EQ(send(key(SDLK_k)), WindowAction::None);
  advanceFrames(1);
  EXPECT_EQ(layer_->backs, 0);
}

TEST_F(WindowInputTest, WindowEventsSayWhatTheAppShouldDo) {
  struct Case {
    Uint8 event;
    WindowAction action;
  };
  const Case cases[] = {{SDL_WINDOWEVENT_MINIMIZED, WindowAction::Background},
                        {SDL_WINDOWEVENT_FOCUS_LOST, WindowAction::Background},
                        {SDL_WINDOWEVENT_RESTORED, WindowAction::Foreground},
                        {SDL_WINDOWEVENT_FOCUS_GAINED, WindowAction::Foreground},
                        {SDL_WINDOWEVENT_SIZE_CHANGED, WindowAction::Resized},
                        {SDL_WINDOWEVENT_MOVED, WindowAction::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    EXPECT_EQ(send(window(c.event)), c.action);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(send(quit), WindowAction::Quit);
}

// What a script did to a fresh scene: every touch the layer saw (fingers
// counted from the script's first), each Back and wheel turn, and every shot
// taken, each with its game time.
std::string describe(const Recorder& r, const std::vector<std::pair<std::size_t, double>>& shots) {
  std::string out;
  char buf[128];
  for (const auto& s : r.seen) {
    std::snprintf(buf, sizeof buf, "%c %d %.2f %.2f at %.4f\n", s.phase,
                  s.id - WindowScript::kFirstFinger, static_cast<double>(s.at.x),
                  static_cast<double>(s.at.y), s.time);
    out += buf;
  }
  for (double t : r.backTimes) {
    std::snprintf(buf, sizeof buf, "back at %.4f\n", t);
    out += buf;
  }
  for (const auto& w : r.wheels) {
    std::snprintf(buf, sizeof buf, "wheel %.2f %.2f %.1f\n", static_cast<double>(w.at.x),
                  static_cast<double>(w.at.y), static_cast<double>(w.amount.y));
    out += buf;
  }
  for (const auto& [step, t] : shots) {
    std::snprintf(buf, sizeof buf, "shot %zu at %.4f\n", step, t);
    out += buf;
  }
  return out;
}

class WindowScriptTest : public testing_support::EngineHarness {
 protected:
  static constexpr engine::Size kWindow{2048.0f, 1536.0f};

  std::shared_ptr<Recorder> freshScene() {
    director().reset();
    director().setDesignSize(engine::Size(1024.0f, 768.0f));
    director().setWindowSize(kWindow);
    auto scene = engine::Scene::create();
    auto layer = engine::makeNode<Recorder>();
    scene->addChild(layer);
    run(scene);
    return layer;
  }

  // The headless host's way: its loop on the fixed clock.
  std::string playHeadless(const ParsedScript& script, int frames) {
    auto layer = freshScene();
    std::vector<std::pair<std::size_t, double>> shots;
    engine::HeadlessLoop loop(kFrame);
    scheduleScript(
        script, loop.schedule(),
        [&](std::size_t i) { shots.emplace_back(i, director().totalTime()); },
        WindowScript::kFirstFinger);
    loop.advanceFrames(static_cast<std::uint64_t>(frames));
    return describe(*layer, shots);
  }

  // The window host's way, frame by frame with the frame times given
  // (`dts` repeats).
  std::string playInWindow(const ParsedScript& script, int frames, const std::vector<double>& dts,
                           std::vector<double>* beganFrameStarts = nullptr) {
    auto layer = freshScene();
    std::vector<std::pair<std::size_t, double>> shots;
    WindowScript played(script,
                        [&](std::size_t i) { shots.emplace_back(i, director().totalTime()); });
    for (int f = 0; f < frames; ++f) {
      const double start = director().totalTime();
      const std::size_t before = layer->seen.size();
      played.beforeFrame();
      director().tick(dts[static_cast<std::size_t>(f) % dts.size()]);
      if (beganFrameStarts != nullptr)
        for (std::size_t i = before; i < layer->seen.size(); ++i)
          if (layer->seen[i].phase == 'b') beganFrameStarts->push_back(start);
    }
    return describe(*layer, shots);
  }
};

TEST_F(WindowScriptTest, OnTheFixedClockTheWindowPlaysAScriptAsTheSameInputAsHeadless) {
  // Overlapping gestures, a step a hair before a frame start, Back, a
  // wheel turn and a shot.
  const ParsedScript script = parseScript(
      "at 0.1 tap 515 132\n"
      "at 0.2 drag 400 373 480 373 0.25\n"
      "at 0.25 tap 100 700\n"
      "at 0.3 back\n"
      "at 0.35 wheel 512 384 -3\n"
      "at 0.4 shot a.png\n"
      "at 0.5 tap 1024 0\n");
  ASSERT_TRUE(script.errors.empty());
  const std::string headless = playHeadless(script, 60);
  const std::string window = playInWindow(script, 60, {kFrame});
  EXPECT_EQ(window, headless);
  // Both really played it: every touch, the Back, the wheel and the shot.
  EXPECT_NE(headless.find("b 0 515.00 132.00 at 0.1"), std::string::npos) << headless;
  EXPECT_NE(headless.find("e 1 480.00 373.00"), std::string::npos) << headless;
  EXPECT_NE(headless.find("e 3 1024.00 0.00"), std::string::npos) << headless;
  EXPECT_NE(headless.find("back at 0.3"), std::string::npos) << headless;
  EXPECT_NE(headless.find("wheel 512.00 384.00 -3.0"), std::string::npos) << headless;
  EXPECT_NE(headless.find("shot 5 at 0.4"), std::string::npos) << headless;
}

TEST_F(WindowScriptTest, OnUnevenFramesAStepWaitsForTheFirstFrameThatStartsAtOrAfterIt) {
  const ParsedScript script = parseScript(
      "at 0.5 tap 300 300\n"
      "at 1.0 tap 600 300\n"
      "at 1.01 tap 700 300\n");
  ASSERT_TRUE(script.errors.empty());
  const std::vector<double> dts = {1.0 / 30.0, 1.0 / 120.0, 1.0 / 45.0, 0.05};
  std::vector<double> starts;
  playInWindow(script, 120, dts, &starts);
  const double at[] = {0.5, 1.0, 1.01};
  ASSERT_EQ(starts.size(), 3u);
  // The frame starts of the run, to find the one before each step's frame.
  std::vector<double> frameStarts{0.0};
  for (int f = 0; f < 120; ++f)
    frameStarts.push_back(frameStarts.back() + dts[static_cast<std::size_t>(f) % dts.size()]);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(starts[i], at[i] - 1e-9);
    auto it = std::lower_bound(frameStarts.begin(), frameStarts.end(), starts[i] - 1e-12);
    ASSERT_NE(it, frameStarts.begin());
    EXPECT_LT(*(it - 1), at[i]);  // the frame before started too early for it
  }
  // The two close steps came in the same frame, in their order.
  EXPECT_NEAR(starts[1], starts[2], 1e-12);
}

}  // namespace
}  // namespace zeffolo::desktop
