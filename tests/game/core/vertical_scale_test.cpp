// The vertical scale's one owner: values from the Java side's thread are
// never lost, whichever moment they arrive at.
#include "game/core/vertical_scale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zeffolo {
namespace {

class VerticalScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { scale().reset(); }
  void TearDown() override { scale().reset(); }
  static VerticalScale& scale() { return VerticalScale::shared(); }
};

TEST_F(VerticalScaleTest, AValueArrivingWhileTheScreenAppliesThePreviousOneIsKept) {
  scale().receive(90.0f);
  std::vector<float> applied;
  // The Java side's callback lands after the screen has read 90 and before
  // it would have cleared the flag.
  ASSERT_TRUE(scale().takeUpdate(ScaleForm::Play, [&](const ScaleView& view) {
    applied.push_back(view.scaleY);
    scale().receive(70.0f);
  }));
  EXPECT_TRUE(scale().hasUpdate());
  ASSERT_TRUE(scale().takeUpdate(ScaleForm::Play,
                                 [&](const ScaleView& view) { applied.push_back(view.scaleY); }));
  EXPECT_FALSE(scale().hasUpdate());
  EXPECT_FALSE(scale().takeUpdate(ScaleForm::Play, [&](const ScaleView&) { FAIL(); }));
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_FLOAT_EQ(applied[0], 0.9f);
  EXPECT_FLOAT_EQ(applied[1], 0.7f);
}

TEST_F(VerticalScaleTest, TheLastValueSentFromAnotherThreadIsTheLastOneApplied) {
  constexpr int kLast = 5000;
  std::atomic<bool> done{false};
  std::thread java([&done] {
    // Heights a banner can leave (25 ... 100 %), a different one each time.
    for (int n = 1; n <= kLast; ++n)
      VerticalScale::shared().receive(static_cast<float>(25 + n % 76));
    done = true;
  });
  float seen = 0.0f;
  auto take = [&] {
    scale().takeUpdate(ScaleForm::Play, [&](const ScaleView& view) { seen = view.scaleY; });
  };
  while (!done) take();
  java.join();
  take();
  EXPECT_FLOAT_EQ(seen, static_cast<float>(25 + kLast % 76) / 100.0f);
  EXPECT_FALSE(scale().hasUpdate());
}

TEST_F(VerticalScaleTest, CreationTakesTheCurrentValueAndWhatWasWaiting) {
  scale().receive(-80.0f);
  const ScaleView view = scale().atCreation();
  EXPECT_EQ(view.anchor, engine::Vec2(0.5f, 0.0f));
  EXPECT_FLOAT_EQ(view.scaleY, 0.8f);
  EXPECT_FALSE(scale().hasUpdate());
}

}  // namespace
}  // namespace zeffolo
