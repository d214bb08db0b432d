#include "game/app/game_application.h"

#include <utility>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/storage/settings_store.h"
#include "game/app/splash_screen.h"
#include "game/core/device_profile.h"
#include "game/core/globals.h"
#include "game/core/language_popup.h"
#include "game/core/navigation.h"
#include "game/core/play_time.h"
#include "game/core/settings.h"
#include "game/core/skeleton_cache.h"
#include "game/core/vertical_scale.h"
#include "game/core/voice_pack.h"
#include "game/language/language_selection.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_screen.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"
#include "game/play/normal_view.h"
#include "game/play/sequence/ato_z_view.h"
#include "game/play/sequence/number_view.h"
#include "game/rest/rest_screen.h"
#include "game/recording/record_voice_screen.h"
#include "game/settings/setting_screen.h"

namespace zeffolo {

void resetSkeletonCacheRecords() {
  // The cache writes at most one record per table slot, so a count beyond
  // that can only come from a damaged store; reading it as written would
  // hold the launch for hours.
  constexpr int kLastPossibleEnd = kFirstSkeletonRecord + SkeletonDataCache::kSlots;
  int end = settings::read(keys::SkeletonResetData);
  if (end > kLastPossibleEnd) {
    engine::log("Skeleton cache records end at %d, past the last possible %d: reading %d", end,
                kLastPossibleEnd, kLastPossibleEnd);
    end = kLastPossibleEnd;
  }
  for (int record = kFirstSkeletonRecord; record < end; ++record) {
    const std::string atlas = settings::readString(keys::SkeletonRecord(record));
    engine::logDebug("%s", atlas.c_str());
    engine::SettingsStore::shared().setBoolForKey(keys::SkeletonDataFlag(atlas), false);
    engine::SettingsStore::shared().flush();
  }
  settings::store(keys::SkeletonIndex, 1);
  settings::store(keys::IsAppOpenFirsTime_Skeleton, false);
  settings::store(keys::SkeletonResetData, kFirstSkeletonRecord);
}

void installSceneReplacementRule() {
  engine::Director::shared().setSceneChangeHook(
      [](engine::Scene* outgoing, engine::Scene* incoming, engine::SceneChange change) {
        if (outgoing) {
          if (change == engine::SceneChange::Replace) outgoing->stopAllActions();
          outgoing->setScaleY(1.0f);
        }
        if (incoming) incoming->setScaleY(VerticalScale::shared().sceneChangeScale());
      });
}

void registerScreens() {
  registerScreen(Screen::Splash, [] { return SplashScreen::scene(); });
  registerScreen(Screen::Main, [] { return Main_Screen::scene(); });
  registerScreen(Screen::Level, [] { return Level_Screen::scene(); });
  registerScreen(Screen::FreePlay, [] { return Normal_View::scene(); });
  registerScreen(Screen::Numbers, [] { return NumberView::scene(); });
  registerScreen(Screen::Alphabet, [] { return AtoZView::scene(); });
  registerScreen(Screen::Rest, [] { return RestScreen::scene(); });
  // Pushed over the play scene, not replacing it (the panel and the settings
  // button ask for it).
  registerScreen(Screen::Settings, [] { return SettingScreen::scene(); });
  registerScreen(Screen::RecordVoice, [] { return RecordVoiceScreen::scene(); });
  registerLanguagePopup([] { return LanguageSelection::create(); });
}

bool GameApplication::applicationDidFinishLaunching() {
  auto& director = engine::Director::shared();
  const engine::Size frame = director.windowSize();

  settings::store(keys::AdScaleRatio, 1.0f);
  settings::store(keys::Scale_Ratio, 1.0f);
  settings::store(keys::Ad_Gravity_Bottom, true);

  resetSkeletonCacheRecords();

  applyDeviceClass(classifyDevice(static_cast<int>(frame.width), static_cast<int>(frame.height)));

  My_ScreenSize = engine::Size(1024.0f, 768.0f);
  director.setDesignSize(My_ScreenSize);

  if (settings::read(keys::IsLocalAppLanguage)) {
    LanguageID = settings::read(keys::MyMultiLanguageID);
    // A row the list does not have (a damaged or hand-edited store) is no
    // one's choice: the device's language stands in, as without a choice.
    if (LanguageID < 0 || LanguageID >= kLanguageCount) {
      const int stored = LanguageID;
      LanguageID = getCurrentLanguageID();
      engine::log(
          "MyMultiLanguageID %d is not a row of the language list (0 to %d); using the "
          "device's language, %d",
          stored, kLanguageCount - 1, LanguageID);
    }
  } else {
    LanguageID = getCurrentLanguageID();
  }
  demoClass::My_LanguageCodeIs(10);
  installVoicePacks();

  if (!settings::read(keys::isFirstTime)) {
    auto& store = engine::SettingsStore::shared();
    store.setBoolForKey(keys::isFirstTime.name, true);
    // A store whose "isFirstTime" could not be read may still hold the
    // player's choices: the first-run values go only where nothing readable is.
    bool kept = false;
    for (auto [key, value] :
         {std::pair{keys::Speed, kFirstRunSpeed}, std::pair{keys::Size1, kFirstRunSize1},
          std::pair{keys::Contrast, kFirstRunContrast}}) {
      if (store.findInteger(key.name)) {
        engine::log("First run: keeping the stored %s", key.name);
        kept = true;
        continue;
      }
      settings::store(key, value);
    }
    if (kept) store.flush();  // "isFirstTime" rides on the last write's flush otherwise
  } else {
    Speed = settings::readSpeedStep();
    Size1 = settings::readSize1Step();
    Contrast = settings::readContrastStep();
  }

  director.setAnimationInterval(1.0 / 60.0);
  installSceneReplacementRule();
  GoogleAnalytics::loadDeployment();
  registerScreens();
  director.runWithScene(SplashScreen::scene());

  demoClass::Initialize_AdmobBanner();
  demoClass::LoadQELPromotion();
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::shared().pause();
  engine::audio().pauseBackgroundMusic();
  commitPlayTime();
  // The system may end a process in the background without a word: what
  // was flushed must be on disk before that.
  engine::SettingsStore::shared().waitUntilWritten();
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director::shared().resume();
  engine::audio().resumeBackgroundMusic();
}

int GameApplication::getCurrentLanguageID() {
  return languageIdForCode(demoClass::getCurrentLanguage());
}

}  // namespace zeffolo
