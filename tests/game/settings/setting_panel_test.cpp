// The in-game panel as a child and a parent meet it on free play: opening
// and closing, the switches, sharing a picture, and leaving by home,
// previous or next exactly once.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/render/texture.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/transition_scene.h"
#include "game/core/settings.h"
#include "game/menus/level_screen.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

namespace fs = std::filesystem;

class SettingPanelTest : public SettingsFixture {
 protected:
  std::size_t javaCalls(const std::string& method) const {
    std::size_t n = 0;
    for (const auto& e : eventsOf("java")) n += e.details.value("method", "") == method;
    return n;
  }
};

TEST_F(SettingPanelTest, TheRowWaitsTwoSecondsAfterOpeningAndTwoQuickTogglesSendItBack) {
  enter(false);
  auto p = panel();
  for (int tag = SettingPanel::kHome; tag <= SettingPanel::kShare; ++tag)
    EXPECT_FALSE(p->item(tag)->isEnabled()) << tag;

  tapItem(*p->toggleButton());
  EXPECT_TRUE(p->isOpen());
  advance(1.5);
  // Slid out, but a tap on home in the first two seconds does nothing.
  tapItem(*p->item(SettingPanel::kHome));
  EXPECT_EQ(runningLayer<Normal_View>(), view_);
  EXPECT_FALSE(p->navigationStarted());
  advance(0.5);
  for (int tag = SettingPanel::kHome; tag <= SettingPanel::kShare; ++tag)
    EXPECT_TRUE(p->item(tag)->isEnabled()) << tag;

  // Closed and opened and closed again within a second: the items turn back
  // from wherever they are and never come alive.
  tapItem(*p->toggleButton());
  tapItem(*p->toggleButton());
  advance(0.4);
  tapItem(*p->toggleButton());
  EXPECT_FALSE(p->isOpen());
  advance(3.0);
  const engine::Vec2 corner = p->toggleButton()->position();
  for (int tag = SettingPanel::kHome; tag <= SettingPanel::kShare; ++tag) {
    EXPECT_FALSE(p->item(tag)->isEnabled()) << tag;
    EXPECT_FLOAT_EQ(p->item(tag)->position().x, corner.x) << tag;
    EXPECT_FLOAT_EQ(p->item(tag)->position().y, corner.y) << tag;
  }
  // The settings button went out of the row's way and came back.
  EXPECT_FLOAT_EQ(view_->settingsButton()->position().x, 155.0f);
}

TEST_F(SettingPanelTest, HomeThenNextLeavesOnceAndTheSceneStopsAtTheFadeStart) {
  enterWithOpenPanel();
  const double before = now();
  tapItem(*panel()->item(SettingPanel::kHome));
  EXPECT_FALSE(view_->isTouchEnabled());
  EXPECT_FALSE(view_->isBackKeyEnabled());
  EXPECT_TRUE(panel()->navigationStarted());
  panel()->ActionOnSettingPanel(*panel()->nextButton());
  back();
  advance(2.0);
  EXPECT_EQ(sceneChangesSince(before), 1u);
  EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(SettingPanelTest, PreviousThenNextLeavesOnceAndThePanelBuiltSceneShowsItsHint) {
  enter(false);
  // The panel knows its mode only through Which_Level: as on the number
  // scene, previous leads to free play.
  Which_Level = 2;
  auto p = panel();
  const double before = now();
  p->ActionOnSettingPanel(*p->previousButton());
  p->ActionOnSettingPanel(*p->nextButton());
  p->ActionOnSettingPanel(*p->previousButton());
  EXPECT_FALSE(view_->isTouchEnabled());
  EXPECT_FALSE(view_->isBackKeyEnabled());
  advance(2.0);
  EXPECT_EQ(sceneChangesSince(before), 1u);
  auto fresh = runningLayer<Normal_View>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, view_);
  EXPECT_EQ(Which_Level, 1);
  EXPECT_NE(fresh->hintBalloon(), nullptr);
  EXPECT_FALSE(fresh->balloonsActive());
}

TEST_F(SettingPanelTest, TheSwitchesMuteWithoutStoppingAndAreNeverStored) {
  enterWithOpenPanel();
  const double before = now();
  engine::MenuItemImage* music = panel()->item(SettingPanel::kMusic);
  engine::MenuItemImage* effects = panel()->item(SettingPanel::kEffects);
  tapItem(*music);
  EXPECT_FALSE(isBackground_SoundOn);
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_EQ(audio().musicFile(), SettingPanel::kMusicFile);
  EXPECT_EQ(music->normalTexture()->name(), "Setting_3_2.png");
  tapItem(*effects);
  EXPECT_FALSE(isEffect_SoundOn);
  EXPECT_FLOAT_EQ(audio().effectsVolume(), 0.0f);
  EXPECT_EQ(effects->normalTexture()->name(), "Setting_4_2.png");
  EXPECT_TRUE(storeEventsSince(before).empty());

  // A new scene keeps the switches and shows them off.
  openSettings();
  back();
  advance(0.5);
  view_ = runningLayer<Normal_View>();
  ASSERT_NE(view_, nullptr);
  EXPECT_EQ(panel()->item(SettingPanel::kMusic)->normalTexture()->name(), "Setting_3_2.png");
  EXPECT_EQ(panel()->item(SettingPanel::kEffects)->normalTexture()->name(), "Setting_4_2.png");
  EXPECT_TRUE(audio().isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 0.0f);

  // On again: full volume. Not stored, so a new run starts with sound.
  tapItem(*panel()->toggleButton());
  advance(2.1);
  tapItem(*panel()->item(SettingPanel::kMusic));
  EXPECT_TRUE(isBackground_SoundOn);
  EXPECT_FLOAT_EQ(audio().backgroundMusicVolume(), 1.0f);
  relaunch();
  EXPECT_TRUE(isEffect_SoundOn);
}

TEST_F(SettingPanelTest, TheSavedPictureIsTheSceneWithoutThePanelAndTheSettingsButton) {
  enterWithOpenPanel();
  advance(3.0);
  // The Java side's banner shrink is not part of the picture.
  view_->setScale(1.0f, 0.8f);
  ASSERT_TRUE(panel()->saveScenePicture());

  // The same frame drawn by the test, the panel and the button hidden.
  auto expected = engine::RenderTexture::create(1024, 768);
  panel()->setVisible(false);
  view_->settingsButton()->setVisible(false);
  view_->setScale(1.0f);
  expected->begin();
  expected->visitNode(*view_);
  expected->end();
  // And once with them, to show the difference matters.
  panel()->setVisible(true);
  view_->settingsButton()->setVisible(true);
  auto withPanel = engine::RenderTexture::create(1024, 768);
  withPanel->begin();
  withPanel->visitNode(*view_);
  withPanel->end();

  std::ifstream in(dataFolder() / SettingPanel::kSharedPicture, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto saved = engine::Texture::fromEncoded(bytes.data(), bytes.size(), "saved");
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->width(), 1024);
  ASSERT_EQ(saved->height(), 768);
  EXPECT_TRUE(saved->pixels() == expected->image().rgba);
  EXPECT_FALSE(saved->pixels() == withPanel->image().rgba);
  // The scene is back as it was.
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(view_->settingsButton()->isVisible());
}

TEST_F(SettingPanelTest, ShareOpensTheSheetOnlyForAWrittenPicture) {
  enterWithOpenPanel();
  settings::store(keys::GrownUpGate, false);  // what share does once past the gate
  tapItem(*panel()->item(SettingPanel::kShare));
  EXPECT_TRUE(fs::exists(dataFolder() / SettingPanel::kSharedPicture));
  EXPECT_EQ(javaCalls("SaveImageAndroidJNI"), 1u);
  // The settings button stood clear of the row: only share answered.
  EXPECT_FALSE(isSettingScreenOpen);
  // Without the Java side the player is told where the picture is.
  const std::string path = (dataFolder() / SettingPanel::kSharedPicture).string();
  EXPECT_TRUE(logged("MessageBox: Share: Picture saved to " + path));
  EXPECT_TRUE(logged("Picture saved to " + path));

  // A folder that cannot take the picture: no sheet for a picture that is
  // not there.
  advance(1.1);
  const fs::path blocked = dataFolder() / "not-a-folder";
  std::ofstream(blocked) << "x";
  engine::Files::shared().setWritablePath(blocked.string());
  tapItem(*panel()->item(SettingPanel::kShare));
  engine::Files::shared().setWritablePath(dataFolder().string());
  EXPECT_EQ(javaCalls("SaveImageAndroidJNI"), 1u);
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(view_->settingsButton()->isVisible());
}

TEST_F(SettingPanelTest, ShareComesBackOnlyWhileOpenAndTheClosedCornerIsTheToggles) {
  settings::store(keys::GrownUpGate, false);
  enterWithOpenPanel();
  auto p = panel();
  tapItem(*p->item(SettingPanel::kShare));
  EXPECT_FALSE(p->item(SettingPanel::kShare)->isEnabled());
  EXPECT_FALSE(p->nextButton()->isEnabled());
  tapItem(*p->toggleButton());  // closed within the second
  advance(1.5);
  EXPECT_FALSE(p->item(SettingPanel::kShare)->isEnabled());
  EXPECT_TRUE(p->nextButton()->isEnabled());
  // A tap on the stacked corner opens the panel; nothing is shared.
  tapItem(*p->toggleButton());
  EXPECT_TRUE(p->isOpen());
  EXPECT_EQ(javaCalls("SaveImageAndroidJNI"), 1u);

  // Shared while open, the button comes back after a second.
  advance(2.1);
  tapItem(*p->item(SettingPanel::kShare));
  advance(1.1);
  EXPECT_TRUE(p->item(SettingPanel::kShare)->isEnabled());
}

TEST_F(SettingPanelTest, TheToggleStopsWhicheverButtonPulses) {
  for (const int tag : {SettingPanel::kNext, SettingPanel::kPrevious}) {
    SCOPED_TRACE(tag);
    enter(false);
    auto p = panel();
    engine::MenuItemImage* pulsing = p->item(tag);
    engine::MenuItemImage* other =
        p->item(tag == SettingPanel::kNext ? SettingPanel::kPrevious : SettingPanel::kNext);
    const float otherScale = other->scaleX();
    pulsing->setScale(1.0f);
    pulsing->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::ScaleTo::create(0.5f, 1.1f), engine::ScaleTo::create(0.5f, 1.0f)})));
    advance(0.25);
    tapItem(*p->toggleButton());
    EXPECT_FLOAT_EQ(pulsing->scaleX(), 1.0f);
    EXPECT_TRUE(rangeOver(1.0, [&] { return pulsing->scaleX(); }).still());
    // A button kept out of sight (free play's previous) stays so.
    EXPECT_FLOAT_EQ(other->scaleX(), otherScale);
  }
}

// A play scene reduced to what the panel reaches: a sky picture on which a
// count speaks, as the number and alphabet scenes' completion does.
class CountingScene : public engine::Layer, public PanelHost {
 public:
  bool init() override {
    if (!Layer::init()) return false;
    sky_ = engine::Sprite::create("QZRD_BG1.png");
    addChild(sky_);
    return true;
  }
  engine::Sprite* panelSettingsButton() override { return nullptr; }
  engine::Node* panelBackground() override { return sky_.get(); }
  void panelStopScene() override {
    unscheduleAll();
    stopped = true;
  }
  engine::Vec2 panelSceneScale() override { return {scaleX(), scaleY()}; }
  void setPanelSceneScale(engine::Vec2 s) override { setScale(s.x, s.y); }
  void drawPanelScene(engine::RenderTexture& target) override { target.visitNode(*this); }

  std::shared_ptr<engine::Sprite> sky_;
  bool stopped = false;
};

TEST_F(SettingPanelTest, LeavingDuringTheCompletionCountStopsItsVoices) {
  launch();
  Which_Level = 2;
  auto host = engine::makeNode<CountingScene>();
  auto p = SettingPanel::create();
  host->addChild(p, 10000);
  p->setHost(host);
  p->setSettingPanel(true, true, 1);
  director().replaceScene(engine::sceneWith(host));
  advanceFrames(1);
  // The count: a voice now, another in half a second.
  host->sky_->runAction(engine::Sequence::create(
      {engine::CallFunc::create([] { engine::audio().playEffect("numberSnd1.mp3"); }),
       engine::DelayTime::create(0.5f),
       engine::CallFunc::create([] { engine::audio().playEffect("numberSnd2.mp3"); })}));
  advanceFrames(2);
  p->ActionOnSettingPanel(*p->previousButton());
  EXPECT_TRUE(host->stopped);
  advance(2.0);
  bool secondVoice = false;
  for (const auto& f : effectFiles()) secondVoice = secondVoice || f == "numberSnd2.mp3";
  EXPECT_FALSE(secondVoice);
  for (const auto& v : audio().effects()) {
    if (v.file == "numberSnd1.mp3") {
      EXPECT_LT(v.stoppedAt, engine::EffectVoice::kNever);
    }
  }
  EXPECT_NE(runningLayer<Normal_View>(), nullptr);
}

}  // namespace
}  // namespace zeffolo::testing
