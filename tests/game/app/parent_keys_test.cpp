// The desktop's parent keys, L (the language list) and V (the voices), wait
// behind the grown-up gate as leaving does: a child's press puts the gate up
// and changes nothing; a grown-up's hold does what the key says, and V says
// on screen what it switched.
#include "game/app/parent_keys.h"

#include <gtest/gtest.h>

#include "../menus/menus_fixture.h"
#include "engine/scene/label.h"
#include "engine/storage/settings_store.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "game/core/settings_keys.h"
#include "game/core/voice_pack.h"
#include "game/overlays/grown_up_gate.h"
#include "game/overlays/notice.h"

namespace zeffolo {
namespace {

class ParentKeys : public menus_test::MenusTest {
 protected:
  std::shared_ptr<Main_Screen> mainAfterIntro() {
    auto main = openMainScreen();
    advanceToScreenTime(static_cast<double>(Main_Screen::kTouchesAfter) + 0.5);
    return main;
  }
  // A grown-up's finger held on the gate's button past its three seconds.
  void holdGate() {
    loop().queueTouchBegan(0, {512.0f, 384.0f});
    advanceFrames(static_cast<std::uint64_t>(GrownUpGate::kHoldSeconds * 60.0f) + 10);
    loop().queueTouchEnded(0, {512.0f, 384.0f});
    advanceFrames(2);
  }
  // A child's tap beside the gate's button: the gate goes, nothing else.
  void tapBesideGate() {
    tap(100.0f, 100.0f);
    advanceFrames(2);
  }
  bool stored(const char* key) const { return engine::SettingsStore::shared().hasKey(key); }
  std::vector<std::string> noticeLines() const {
    std::vector<std::string> lines;
    if (auto notice = Notice::current())
      for (const auto& child : notice->children())
        if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
          lines.push_back(label->string());
    return lines;
  }
};

TEST_F(ParentKeys, AChildsLOrVOnlyPutsUpTheGateAndChangesNothing) {
  ASSERT_NE(mainAfterIntro(), nullptr);
  ASSERT_TRUE(GrownUpGate::isOn());
  const bool voices = voicesInOwnLanguage();

  EXPECT_FALSE(pressLanguageKey());
  advanceFrames(1);
  EXPECT_NE(GrownUpGate::current(), nullptr);
  EXPECT_TRUE(language.expired());
  tapBesideGate();
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_TRUE(language.expired());
  EXPECT_FALSE(isMultiLanguagePopupOpen);

  pressVoicesKey();
  advanceFrames(1);
  EXPECT_NE(GrownUpGate::current(), nullptr);
  back();  // Back closes the gate too
  advanceFrames(2);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_EQ(voicesInOwnLanguage(), voices);
  EXPECT_FALSE(stored(keys::VoicesInEnglish.name));
  EXPECT_EQ(Notice::current(), nullptr);
}

TEST_F(ParentKeys, AGrownUpsHoldOpensTheLanguageList) {
  ASSERT_NE(mainAfterIntro(), nullptr);
  EXPECT_FALSE(pressLanguageKey());
  advanceFrames(1);
  holdGate();
  EXPECT_EQ(GrownUpGate::current(), nullptr);
  EXPECT_FALSE(language.expired());
  EXPECT_TRUE(isMultiLanguagePopupOpen);
}

TEST_F(ParentKeys, AGrownUpsHoldSwitchesTheVoicesStoresItAndSaysSoOnScreen) {
  ASSERT_NE(mainAfterIntro(), nullptr);
  const bool before = voicesInOwnLanguage();
  pressVoicesKey();
  advanceFrames(1);
  EXPECT_EQ(voicesInOwnLanguage(), before);  // not before the hold
  holdGate();
  EXPECT_EQ(voicesInOwnLanguage(), !before);
  EXPECT_TRUE(stored(keys::VoicesInEnglish.name));
  const auto lines = noticeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), before ? "Voices: English" : "Voices: the game's language");
  // and it goes by itself, the game going on under it
  advance(static_cast<double>(Notice::kShownSeconds + Notice::kFadeSeconds) + 0.1);
  EXPECT_EQ(Notice::current(), nullptr);
}

TEST_F(ParentKeys, WithTheGateOffTheKeysActAtOnce) {
  settings::store(keys::GrownUpGate, false);
  ASSERT_NE(mainAfterIntro(), nullptr);
  const bool before = voicesInOwnLanguage();
  pressVoicesKey();
  EXPECT_EQ(voicesInOwnLanguage(), !before);
  EXPECT_FALSE(noticeLines().empty());
  EXPECT_TRUE(pressLanguageKey());
  EXPECT_EQ(GrownUpGate::current(), nullptr);
}

TEST_F(ParentKeys, LAwayFromTheTitleScreenPutsUpNoGate) {
  ASSERT_NE(openLevelScreen(), nullptr);
  advance(3.0);
  EXPECT_FALSE(pressLanguageKey());
  advanceFrames(1);
  EXPECT_EQ(GrownUpGate::current(), nullptr);
}

}  // namespace
}  // namespace zeffolo
