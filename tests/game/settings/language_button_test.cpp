// The settings popup's "Language" button: the touch path to the language
// popup a parent has on every host, behind the grown-up gate; the choice made
// there is stored, and Back puts the popup away with the settings still up.
#include "game/settings/language_button.h"

#include <gtest/gtest.h>

#include "game/core/globals.h"
#include "game/core/settings.h"
#include "game/language/language_selection.h"
#include "game/overlays/grown_up_gate.h"
#include "settings_fixture.h"

namespace zeffolo {
namespace {

class LanguageButtonTest : public testing::SettingsFixture {
 protected:
  std::shared_ptr<LanguageSelection> popup() const {
    auto s = screen();
    if (!s) return nullptr;
    for (const auto& child : s->children())
      if (auto p = std::dynamic_pointer_cast<LanguageSelection>(child)) return p;
    return nullptr;
  }
  // One finger held on the gate's button past its three seconds.
  void passGate() {
    loop().queueTouchBegan(0, {512.0f, 384.0f});
    advance(static_cast<double>(GrownUpGate::kHoldSeconds) + 0.2);
    loop().queueTouchEnded(0, {512.0f, 384.0f});
    advanceFrames(1);
  }
};

TEST_F(LanguageButtonTest, ATapAsksForTheGateAndOnlyAHeldGateOpensThePopup) {
  ASSERT_NE(enter(false), nullptr);
  auto settings = openSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(settings->languageButton().button(), nullptr);
  tapNode(*settings->languageButton().button());
  advanceFrames(1);
  ASSERT_NE(GrownUpGate::current(), nullptr) << "the button opens nothing without the gate";
  EXPECT_EQ(popup(), nullptr);
  passGate();
  advance(0.5);
  ASSERT_NE(popup(), nullptr);
  EXPECT_TRUE(settings->languageButton().popupOpen());
  // Back puts the popup away; the settings stay, and take touches again.
  back();
  advanceFrames(1);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  EXPECT_EQ(screen(), settings);
  EXPECT_FALSE(settings->isClosing());
}

TEST_F(LanguageButtonTest, WithTheGateBeforeTheSettingsThePopupOpensAtOnceAndAChoiceIsStored) {
  ASSERT_NE(enter(false), nullptr);
  settings::store(keys::GrownUpGateOnSettings, true);
  auto settings = openSettings();
  if (!settings) {
    // The gate stands before the settings screen itself.
    passGate();
    advance(0.5);
    settings = screen();
  }
  ASSERT_NE(settings, nullptr);
  tapNode(*settings->languageButton().button());
  advanceFrames(1);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  auto list = popup();
  ASSERT_NE(list, nullptr);
  advance(0.5);
  // The second row, "af", as the list hands it over.
  ASSERT_NE(list->scrollView(), nullptr);
  engine::NodePtr row;
  for (const auto& cell : list->scrollView()->getAllCells())
    if (cell->tag() == LanguageSelection::kRowTagBase + 1) row = cell;
  ASSERT_NE(row, nullptr);
  list->scrollTouchHandler(row.get());
  advance(1.0);
  EXPECT_EQ(LanguageID, 1);
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 1);
}

}  // namespace
}  // namespace zeffolo
