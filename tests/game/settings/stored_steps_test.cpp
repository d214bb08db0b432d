// Stored steps outside their tables, as a damaged or hand-edited store
// holds them: each reads as the first run's step and is named in the log.
// In particular 1, which the settings popup uses for "a thumb is held",
// must not make a touch anywhere in the popup rewrite that setting.
#include <ostream>
#include <string>

#include "engine/storage/settings_store.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

struct StoredStep {
  const char* name;
  const char* key;
  // Written as a bool when `asBool`, else as this int.
  int value;
  bool asBool;
  int readsAs;
};
void PrintTo(const StoredStep& s, std::ostream* os) {
  *os << s.name;
}

class StoredSteps : public SettingsFixture, public ::testing::WithParamInterface<StoredStep> {
 protected:
  void storeTheValue() {
    auto& store = engine::SettingsStore::shared();
    if (GetParam().asBool) {
      store.setBoolForKey(GetParam().key, GetParam().value != 0);
    } else {
      store.setIntegerForKey(GetParam().key, GetParam().value);
    }
    store.flush();
  }
  int global() const {
    const std::string key = GetParam().key;
    return key == "Contrast" ? Contrast : key == "Speed" ? Speed : Size1;
  }
};

TEST_P(StoredSteps, ReadAsTheFirstRunStepAndATouchInThePopupWritesNothing) {
  enter(false);
  storeTheValue();
  advanceFrames(1);
  const double since = now();
  ASSERT_NE(openSettings(), nullptr);
  EXPECT_EQ(global(), GetParam().readsAs);
  EXPECT_TRUE(logged(std::string(GetParam().key) + " " + std::to_string(GetParam().value) +
                     " is not a step of its table"));
  // Far from every thumb, on both sides of the contrast switch's middle.
  tap(700, 150);
  tap(150, 600);
  advance(0.2);
  // Not even the release of the tap that opened the popup.
  for (const auto& e : storeEventsSince(since))
    EXPECT_EQ(e.rfind(std::string(GetParam().key) + "=", 0), std::string::npos) << e;
  EXPECT_EQ(global(), GetParam().readsAs);
}

TEST_P(StoredSteps, ReadAsTheFirstRunStepAtLaunch) {
  enter(false);
  storeTheValue();
  relaunch();
  EXPECT_EQ(global(), GetParam().readsAs);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfTable, StoredSteps,
    ::testing::Values(StoredStep{"ContrastMinusFive", "Contrast", -5, false, kFirstRunContrast},
                      StoredStep{"ContrastZero", "Contrast", 0, false, kFirstRunContrast},
                      StoredStep{"ContrastHeldMarker", "Contrast", 1, false, kFirstRunContrast},
                      StoredStep{"ContrastTrue", "Contrast", 1, true, kFirstRunContrast},
                      StoredStep{"ContrastFour", "Contrast", 4, false, kFirstRunContrast},
                      StoredStep{"SpeedHeldMarker", "Speed", 1, false, kFirstRunSpeed},
                      StoredStep{"SizeHeldMarker", "Size1", 1, false, kFirstRunSize1}),
    [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace zeffolo::testing
