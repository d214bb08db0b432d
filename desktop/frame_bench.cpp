/*
 * Collects start-up and per-frame timings in memory and prints them on request, as tables and as
 * one-line JSON records. A frame passes the first-frame check, then the screen-build check, and
 * only then joins the figures of play, which are parallel vectors sharing one index per frame. Its
 * screen is asked of the shared Director at the moment of recording, so each frame must be
 * recorded while its own scene state still holds. Printing changes none of the collected figures,
 * and the start-up part stays silent until a first frame has been marked as shown.
 */
#include "desktop/frame_bench.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/scene/director.h"
#include "engine/scene/transition_scene.h"

namespace zeffolo::desktop {
namespace {

struct Spread {
  double p50 = 0.0, p99 = 0.0, max = 0.0;
};

// Takes its own copy, because sorting the caller's vector would break the frame order that the
// parallel vectors rely on. An empty input gives all zeros.
Spread spreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  // Picks the nearest rank, without interpolating. With 100 values, p99 is index 0.99 * 99 + 0.5 =
  // 98.51, cut to 98, the second largest; with 4 values, p50 is index 2, the third smallest.
  auto at = [&v](double q) {
    const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
  };
  s.p50 = at(0.50);
  s.p99 = at(0.99);
  s.max = v.back();
  return s;
}

// The scene's own name wins; failing that, the first direct child that has one. Deeper nodes are
// not searched, and a null scene gives an empty name.
std::string nameOf(engine::Node* scene) {
  if (scene == nullptr) return {};
  if (!scene->name().empty()) return scene->name();
  for (const auto& c : scene->children()) {
    if (!c->name().empty()) return c->name();
  }
  return {};
}

// How long the process has run, from the kernel's start time (field 22 of
// /proc/self/stat, in clock ticks since boot): 0 where there is none.
double processAgeMs() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return 0.0;
  // The command name (field 2) may hold blanks: fields are counted after it.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0.0;
  // Skips the bracket and the blank after it, so the first word read is field 3. A line cut off
  // right at the bracket makes substr throw, which begin() catches, as it does a field that stoull
  // can't read.
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int n = 3; n <= 22 && rest >> field; ++n) {
    if (n == 22) startTicks = std::stoull(field);
  }
  // The start is in ticks since boot, so it is compared with the boot-time clock, which also
  // counts time spent suspended. At 100 ticks a second, 250 ticks are 2500 ms.
  const long hz = ::sysconf(_SC_CLK_TCK);
  timespec now{};
  if (startTicks == 0 || hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return 0.0;
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1.0e6;
  const double startMs = static_cast<double>(startTicks) * 1000.0 / static_cast<double>(hz);
  return std::max(0.0, nowMs - startMs);
}

}  // namespace

StartupClock& StartupClock::shared() {
  static StartupClock clock;
  return clock;
}

void StartupClock::begin() {
  // Taken before anything else, so that the time spent reading the process's age counts as time
  // after main began.
  start_ = Clock::now();
  try {
    beforeMainMs_ = processAgeMs();
  } catch (const std::exception&) {
    beforeMainMs_ = 0.0;
  }
  devices_.clear();
  steps_.clear();
  shown_ = false;
}

// The name's pointer is kept, not the text, so it must stay valid until print(); a string literal
// does. Once the first frame is shown, further entries are ignored.
void StartupClock::device(const char* name, Clock::time_point since) {
  if (!shown_) devices_.push_back(Step{name, FrameBench::ms(since, Clock::now())});
}

void StartupClock::step(const char* name, double ms) {
  if (!shown_) steps_.push_back(Step{name, ms});
}

void StartupClock::frameShown() {
  if (shown_) return;
  shown_ = true;
  firstFrame_ = Clock::now();
}

// A plain sum: print() subtracts it from the total to get the game's own part, so the measured
// stretches must not overlap.
double StartupClock::devicesMs() const {
  double total = 0.0;
  for (const auto& d : devices_) total += d.ms;
  return total;
}

void StartupClock::print(std::FILE* out) const {
  if (!shown_) return;
  const double total = toFirstFrameMs();
  const double own = total - devicesMs();
  // The tick length is worked out here: 100 ticks a second print as 10 ms steps. The floor of 1
  // keeps a failed sysconf, which returns -1, from giving a negative step.
  std::fprintf(out,
               "start to the first splash frame: %.1f ms from main (%.0f ms before main, in the "
               "kernel's %ld ms steps), the game's own part %.1f ms\n",
               total, beforeMainMs_, 1000 / std::max(1L, ::sysconf(_SC_CLK_TCK)), own);
  std::fprintf(out, "  devices:\n");
  for (const auto& d : devices_) std::fprintf(out, "    %-22s %10.3f ms\n", d.name, d.ms);
  std::fprintf(out, "  of the game's own part:\n");
  for (const auto& g : steps_) std::fprintf(out, "    %-22s %10.3f ms\n", g.name, g.ms);
  std::fprintf(out,
               "{\"bench\":\"startup\",\"first_frame_ms\":%.4f,\"game_ms\":%.4f,"
               "\"devices_ms\":%.4f,\"before_main_ms\":%.1f}\n",
               total, own, devicesMs(), beforeMainMs_);
  for (const auto& d : devices_) {
    std::fprintf(out, "{\"bench\":\"startup_device\",\"device\":\"%s\",\"ms\":%.4f}\n", d.name,
                 d.ms);
  }
  for (const auto& g : steps_) {
    std::fprintf(out, "{\"bench\":\"startup_step\",\"step\":\"%s\",\"ms\":%.4f}\n", g.name, g.ms);
  }
}

std::string runningScreenName() {
  engine::Scene* running = engine::Director::shared().runningScene();
  // During a transition the running scene is the transition itself, so the name comes from the
  // scene it leads to. A null running scene fails the cast and ends as an empty name.
  if (auto* t = dynamic_cast<engine::TransitionScene*>(running)) return nameOf(t->incoming());
  return nameOf(running);
}

void FrameBench::frame(double updateMs, double drawMs, double presentMs, const std::string& built,
                       int drawCalls) {
  // The first frame shows the splash: it belongs to start-up, and the
  // start-up figures report it (its first present is the renderer's own
  // warming up), not to play.
  if (!sawFirstFrame_) {
    sawFirstFrame_ = true;
    return;
  }
  if (!built.empty()) {
    // The build's own whole frame is the first entry of its fade, so the list is never empty and
    // print() can call front() on it.
    builds_.push_back(Build{built, updateMs, {updateMs + drawMs + presentMs}});
    inFade_ = true;
    return;
  }
  if (inFade_) {
    if (engine::Director::shared().isInTransition()) {
      // There is no return here: a fade frame is noted with its build and also counted as a frame
      // of play below, under the incoming screen's name.
      builds_.back().fade.push_back(updateMs + drawMs + presentMs);
    } else {
      inFade_ = false;
    }
  }
  std::string screen = runningScreenName();
  const auto known = std::find(screens_.begin(), screens_.end(), screen);
  // Must come before the push_back, which may invalidate the iterator. For a new screen, the
  // distance to the end is the index it is about to get: with two known, 2.
  screenOf_.push_back(static_cast<std::size_t>(known - screens_.begin()));
  if (known == screens_.end()) screens_.push_back(screen);
  // Once the list is full, an update must be strictly longer than its shortest entry to get in.
  // Equal times keep the order in which they came.
  if (busiest_.size() < kBusiestListed || updateMs > busiest_.back().ms) {
    // The name is moved away here, so screens_ must have taken its copy already.
    Busy b{updateMs, engine::Director::shared().totalTime(), std::move(screen)};
    busiest_.insert(std::upper_bound(busiest_.begin(), busiest_.end(), b,
                                     [](const Busy& x, const Busy& y) { return x.ms > y.ms; }),
                    std::move(b));
    if (busiest_.size() > kBusiestListed) busiest_.pop_back();
  }
  update_.push_back(updateMs);
  draw_.push_back(drawMs);
  present_.push_back(presentMs);
  calls_.push_back(drawCalls);
}

void FrameBench::print(std::FILE* out, double budgetMs) const {
  StartupClock::shared().print(out);
  int late = 0;
  for (std::size_t i = 0; i < update_.size(); ++i) {
    if (update_[i] + draw_[i] + present_[i] > budgetMs) ++late;
  }
  std::fprintf(out, "\nframes of play: %zu, late (over %.1f ms): %d\n", update_.size(), budgetMs,
               late);
  std::fprintf(out, "%-12s %10s %10s %10s   (ms)\n", "part", "p50", "p99", "max");
  // Drawing's own budget is for the two together.
  std::vector<double> shown(draw_.size());
  // Summed frame by frame, since spreads don't add up: draws of 1 and 5 ms with presents of 5 and
  // 1 ms each have a maximum of 5, yet no frame takes more than 6.
  for (std::size_t i = 0; i < draw_.size(); ++i) shown[i] = draw_[i] + present_[i];
  const struct {
    const char* name;
    const std::vector<double>* values;
  } parts[] = {
      {"update", &update_}, {"draw", &draw_}, {"present", &present_}, {"draw+present", &shown}};
  for (const auto& p : parts) {
    const Spread s = spreadOf(*p.values);
    std::fprintf(out, "%-12s %10.3f %10.3f %10.3f\n", p.name, s.p50, s.p99, s.max);
  }
  // The same for each screen's own frames.
  struct Parts {
    std::vector<double> update, draw, present, shown, calls;
    int late = 0;
  };
  std::vector<Parts> byScreen(screens_.size());
  for (std::size_t i = 0; i < update_.size(); ++i) {
    Parts& p = byScreen[screenOf_[i]];
    p.update.push_back(update_[i]);
    p.draw.push_back(draw_[i]);
    p.present.push_back(present_[i]);
    p.shown.push_back(shown[i]);
    // Draw calls are stored as doubles so that spreadOf() serves them too.
    p.calls.push_back(calls_[i]);
    if (update_[i] + draw_[i] + present_[i] > budgetMs) ++p.late;
  }
  std::fprintf(out,
               "by screen: %-12s %6s %5s %15s %15s %15s %15s %6s   (p50/p99 ms; draw calls: "
               "p50)\n",
               "", "frames", "late", "update", "draw", "present", "draw+present", "calls");
  for (std::size_t k = 0; k < screens_.size(); ++k) {
    const Parts& p = byScreen[k];
    const Spread u = spreadOf(p.update), d = spreadOf(p.draw), pr = spreadOf(p.present),
                 sh = spreadOf(p.shown);
    std::fprintf(out, "  %-20s %6zu %5d %7.3f/%7.3f %7.3f/%7.3f %7.3f/%7.3f %7.3f/%7.3f %6.0f\n",
                 screens_[k].empty() ? "-" : screens_[k].c_str(), p.update.size(), p.late, u.p50,
                 u.p99, d.p50, d.p99, pr.p50, pr.p99, sh.p50, sh.p99, spreadOf(p.calls).p50);
  }
  std::fprintf(out, "screen builds:\n");
  // Counts the build's own frame too, as it is the first entry of the fade.
  auto fadeLate = [budgetMs](const Build& b) {
    return std::count_if(b.fade.begin(), b.fade.end(), [&](double ms) { return ms > budgetMs; });
  };
  auto fadeLongest = [](const Build& b) {
    return b.fade.empty() ? 0.0 : *std::max_element(b.fade.begin(), b.fade.end());
  };
  // The first figure is the update alone, the second that whole frame with drawing and presenting.
  for (const auto& b : builds_)
    std::fprintf(out,
                 "  %-20s %10.3f ms   its frame %.3f ms; its fade: %zu frames, %zd late, "
                 "longest %.3f ms\n",
                 b.screen.c_str(), b.ms, b.fade.front(), b.fade.size(), fadeLate(b),
                 fadeLongest(b));
  std::fprintf(out, "longest updates of play:\n");
  for (const auto& b : busiest_)
    std::fprintf(out, "  %10.3f ms at %8.3f s of game time in %s\n", b.ms, b.atSeconds,
                 b.screen.c_str());
  for (const auto& p : parts) {
    const Spread s = spreadOf(*p.values);
    std::fprintf(out,
                 "{\"bench\":\"frame\",\"part\":\"%s\",\"frames\":%zu,\"p50_ms\":%.4f,"
                 "\"p99_ms\":%.4f,\"max_ms\":%.4f}\n",
                 p.name, p.values->size(), s.p50, s.p99, s.max);
  }
  std::fprintf(out, "{\"bench\":\"late\",\"frames\":%zu,\"late\":%d,\"budget_ms\":%.3f}\n",
               update_.size(), late, budgetMs);
  for (std::size_t k = 0; k < screens_.size(); ++k) {
    const Parts& p = byScreen[k];
    const Spread u = spreadOf(p.update), d = spreadOf(p.draw), pr = spreadOf(p.present),
                 sh = spreadOf(p.shown);
    // An unnamed screen has an empty string here, where the table shows a dash.
    std::fprintf(out,
                 "{\"bench\":\"screen\",\"screen\":\"%s\",\"frames\":%zu,\"late\":%d,"
                 "\"update_p50_ms\":%.4f,\"update_p99_ms\":%.4f,\"update_max_ms\":%.4f,"
                 "\"draw_p50_ms\":%.4f,\"draw_p99_ms\":%.4f,\"draw_max_ms\":%.4f,"
                 "\"present_p50_ms\":%.4f,\"present_p99_ms\":%.4f,\"present_max_ms\":%.4f,"
                 "\"shown_p50_ms\":%.4f,\"shown_p99_ms\":%.4f,\"shown_max_ms\":%.4f,"
                 "\"draw_calls_p50\":%.0f,\"draw_calls_max\":%.0f}\n",
                 screens_[k].c_str(), p.update.size(), p.late, u.p50, u.p99, u.max, d.p50, d.p99,
                 d.max, pr.p50, pr.p99, pr.max, sh.p50, sh.p99, sh.max, spreadOf(p.calls).p50,
                 spreadOf(p.calls).max);
  }
  for (const auto& b : busiest_) {
    std::fprintf(out, "{\"bench\":\"busiest\",\"screen\":\"%s\",\"at_s\":%.4f,\"ms\":%.4f}\n",
                 b.screen.c_str(), b.atSeconds, b.ms);
  }
  for (const auto& b : builds_) {
    std::fprintf(out,
                 "{\"bench\":\"build\",\"screen\":\"%s\",\"ms\":%.4f,\"frame_ms\":%.4f,"
                 "\"fade_frames\":%zu,\"fade_late\":%zd,\"fade_max_ms\":%.4f}\n",
                 b.screen.c_str(), b.ms, b.fade.front(), b.fade.size(), fadeLate(b),
                 fadeLongest(b));
  }
}

}  // namespace zeffolo::desktop
