// The web page's touches: whatever the browser batched between two frames
// reaches the game in the next frame, in order; only a finger's run of moves
// collapses into its newest.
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

TEST_P(TouchQueueCases, EachFrameTakesEverythingQueued) {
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
                             // A click inside one frame: down and up in that frame.
                             Case{"tap", {{B, 0, 1}, {E, 0, 1}}, {{{B, 0, 1}, {E, 0, 1}}, {}}},
                             // A fast drag: the moves between two frames count as the newest one.
                             Case{"drag",
                                  {{B, 0, 1}, {M, 0, 2}, {M, 0, 3}, {M, 0, 4}, {E, 0, 4}},
                                  {{{B, 0, 1}, {M, 0, 4}, {E, 0, 4}}}},
                             // Two fingers keep their order.
                             Case{"two fingers",
                                  {{B, 1, 1}, {B, 2, 5}, {E, 1, 1}, {E, 2, 5}},
                                  {{{B, 1, 1}, {B, 2, 5}, {E, 1, 1}, {E, 2, 5}}}},
                             // Moves of one finger with another's step between them are two
                             // steps: the order the player made them in holds.
                             Case{"moves apart",
                                  {{M, 1, 1}, {B, 2, 5}, {M, 1, 2}},
                                  {{{M, 1, 1}, {B, 2, 5}, {M, 1, 2}}}},
                             Case{"nothing", {}, {{}}}),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           std::string name = param.param.name;
                           for (char& ch : name)
                             if (ch == ' ') ch = '_';
                           return name;
                         });

// A child tapping faster than the frames come: every tap of a frame is
// answered in that frame, none is left for later frames.
TEST(TouchQueue, ManyTapsInOneFrameAllArriveInIt) {
  TouchQueue queue;
  constexpr int kTaps = 100;
  for (int i = 0; i < kTaps; ++i) {
    queue.push(B, 0, engine::Vec2(static_cast<float>(i), 0.0f));
    queue.push(E, 0, engine::Vec2(static_cast<float>(i), 0.0f));
  }
  const auto got = frames(queue, 2);
  ASSERT_EQ(got[0].size(), 2u * kTaps);
  for (int i = 0; i < kTaps; ++i) {
    EXPECT_EQ(got[0][2 * static_cast<std::size_t>(i)], (Step{B, 0, static_cast<float>(i)}));
    EXPECT_EQ(got[0][2 * static_cast<std::size_t>(i) + 1], (Step{E, 0, static_cast<float>(i)}));
  }
  EXPECT_TRUE(got[1].empty());
}

}  // namespace
