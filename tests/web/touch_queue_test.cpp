// The web page's touches reach the game a step per finger per frame, as the
// headless host's taps and drags do, whatever the browser batched.
#include "web/touch_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::TouchPhase;
using zeffolo::web::TouchQueue;

struct Step {
  TouchPhase phase;
  int id;
  float x;
  bool operator==(const Step&) const = default;
};

std::vector<std::vector<Step>> frames(TouchQueue& queue, int count) {
  std::vector<std::vector<Step>> out;
  for (int i = 0; i < count; ++i) {
    out.emplace_back();
    queue.deliverFrame([&](TouchPhase phase, int id, engine::Vec2 p) {
      out.back().push_back({phase, id, p.x});
    });
  }
  return out;
}

struct Case {
  std::string name;
  std::vector<Step> pushed;               // all between two frames
  std::vector<std::vector<Step>> frames;  // what each following frame gets
};

class TouchQueueCases : public ::testing::TestWithParam<Case> {};

TEST_P(TouchQueueCases, EachFrameTakesOneStepPerFinger) {
  const Case& c = GetParam();
  TouchQueue queue;
  for (const Step& s : c.pushed) queue.push(s.phase, s.id, engine::Vec2(s.x, 0.0f));
  EXPECT_EQ(frames(queue, static_cast<int>(c.frames.size())), c.frames);
  EXPECT_EQ(queue.waiting(), 0u);
}

constexpr auto B = TouchPhase::Began;
constexpr auto M = TouchPhase::Moved;
constexpr auto E = TouchPhase::Ended;

INSTANTIATE_TEST_SUITE_P(Cases, TouchQueueCases,
                         ::testing::Values(
                             // A click inside one frame: down, then up at the next frame.
                             Case{"tap", {{B, 0, 1}, {E, 0, 1}}, {{{B, 0, 1}}, {{E, 0, 1}}}},
                             // A fast drag: the moves between two frames count as the newest one.
                             Case{"drag",
                                  {{B, 0, 1}, {M, 0, 2}, {M, 0, 3}, {M, 0, 4}, {E, 0, 4}},
                                  {{{B, 0, 1}}, {{M, 0, 4}}, {{E, 0, 4}}}},
                             // Two fingers keep their order, each at its own pace.
                             Case{"two fingers",
                                  {{B, 1, 1}, {B, 2, 5}, {E, 1, 1}, {E, 2, 5}},
                                  {{{B, 1, 1}, {B, 2, 5}}, {{E, 1, 1}, {E, 2, 5}}}},
                             // A later finger waits behind an earlier one's next step, so the
                             // order the player made them in holds.
                             Case{"order across fingers",
                                  {{B, 1, 1}, {E, 1, 1}, {B, 2, 5}},
                                  {{{B, 1, 1}}, {{E, 1, 1}, {B, 2, 5}}}},
                             Case{"nothing", {}, {{}}}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

}  // namespace
