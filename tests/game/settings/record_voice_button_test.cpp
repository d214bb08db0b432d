// "Record my voice" in the settings popup: there only where the host offers a
// microphone, and behind the grown-up gate when the gate is on.
#include <gtest/gtest.h>

#include "engine/audio/microphone.h"
#include "game/core/my_voice.h"
#include "game/core/settings.h"
#include "game/overlays/grown_up_gate.h"
#include "game/recording/record_voice_screen.h"
#include "settings_fixture.h"

namespace zeffolo::testing {
namespace {

class NoMicrophone : public engine::Microphone {
 public:
  bool open(std::string& why) override {
    why = engine::kNoMicrophone;
    return false;
  }
  void resume() override {}
  void close() override {}
  std::vector<float> take() override { return {}; }
  int rate() const override { return 44100; }
};

class RecordVoiceButton : public SettingsFixture {
 protected:
  void TearDown() override {
    engine::setMicrophoneFactory({});
    SettingsFixture::TearDown();
  }
  void offerMicrophone() {
    engine::setMicrophoneFactory([] { return std::make_unique<NoMicrophone>(); });
  }
};

TEST_F(RecordVoiceButton, IsNotOfferedWithoutAMicrophone) {
  enter(false);
  auto popup = openSettings();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->recordVoiceButton(), nullptr);
}

TEST_F(RecordVoiceButton, OpensTheRecordingScreenOnlyThroughTheGate) {
  offerMicrophone();
  settings::store(keys::GrownUpGate, true);
  enter(false);
  auto popup = openSettings();
  ASSERT_TRUE(popup && popup->recordVoiceButton());
  tapNode(*popup->recordVoiceButton());
  advance(0.2);
  EXPECT_TRUE(GrownUpGate::current());
  EXPECT_FALSE(runningLayer<RecordVoiceScreen>());
}

TEST_F(RecordVoiceButton, WithTheGateOffOpensTheScreenAndDoneComesBack) {
  offerMicrophone();
  settings::store(keys::GrownUpGate, false);
  enter(false);
  auto popup = openSettings();
  ASSERT_TRUE(popup && popup->recordVoiceButton());
  tapNode(*popup->recordVoiceButton());
  advance(0.2);
  auto screen = runningLayer<RecordVoiceScreen>();
  ASSERT_TRUE(screen);
  // Numbers and (in English) letters.
  EXPECT_EQ(screen->tiles().size(), 46u);
  // A tap on 3 with no microphone: the sentence, nothing recorded.
  tapNode(*screen->tileFor("numberSnd3"));
  advance(0.1);
  EXPECT_EQ(screen->status()->string(), engine::kNoMicrophone);
  // "Delete my recordings" asks once more; another tap is a no.
  tapNode(*screen->deleteButton());
  EXPECT_NE(screen->status()->string().find("Delete every recording"), std::string::npos);
  tapNode(*screen->switchButton());
  EXPECT_EQ(screen->status()->string(), "Nothing was deleted.");
  EXPECT_FALSE(useMyVoice());
  tapNode(*screen->doneButton());
  advance(0.2);
  EXPECT_EQ(runningLayer<SettingScreen>(), popup);
}

}  // namespace
}  // namespace zeffolo::testing
