#include "game/core/screen_pictures.h"

#include <algorithm>
#include <string>

#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "game/core/balloon_files.h"

namespace zeffolo {
namespace {

constexpr int kColours = 8;

// What every play scene builds: its skies and clouds, the object pictures,
// the sun and its second, the birds, the hand of the hint, the panel, and the colour
// balloons as the setting draws them, each with its string and its pop's
// pieces.
std::vector<std::string> playScenePictures() {
  std::vector<std::string> pictures = {
      "Bird_3_atlas.png",
      "Birds_1_atlas.png",
      "Birds_2_atlas.png",
      "Indication_Hand.png",
      "P6_Transparent.png",
      "QZRD_BG1.png",
      "QZRD_BG2.png",
      "QZRD_BG3.png",
      "QZRD_obj1.png",
      "QZRD_obj2.png",
      "QZRD_obj3.png",
      "QZRD_obj4.png",
      "QZRD_obj5.png",
      "QZRD_obj6.png",
      "Round_Indication.png",
      "Setting_1_1.png",
      "Setting_2_1.png",
      "Setting_3_1.png",
      "Setting_4_1.png",
      "Setting_5_1.png",
      "Setting_ScreenBTN.png",
      "Setting_next-button.png",
      "Setting_previous-button.png",
      "blackBG_ipad.png",
      "cloud.png",
      "face_atlas.png",
      "sun_2_atlas.png",
      "sun_atlas.png",
  };
  for (int n = 1; n <= kColours; ++n) {
    const BalloonFiles files = balloonFiles(n);
    pictures.push_back(files.page);
    pictures.push_back(files.popPicture);
    pictures.push_back(withNumber("%d_1_atlas.png", n));
  }
  return pictures;
}

}  // namespace

std::vector<std::string> picturesOf(Screen screen) {
  switch (screen) {
    case Screen::Splash:
    case Screen::RecordVoice:  // a parent's screen of plain shapes and text: nothing to read
      return {};
    case Screen::Settings:  // a popup over a play scene: read when it opens, not ahead
      return {
          "QZRD_BG1.png",
          "SettingScreen_popup.png",
          "Setting_Contrast_button.png",
          "Setting_OkBtn.png",
          "Setting_button_1.png",
          "Setting_colour_panel.png",
          "Setting_contrast_panel.png",
          "Setting_panel_1.png",
          "Setting_text_button.png",
          "blackBG_ipad.png",
      };
    case Screen::Main:
      return {
          "Shadow_boy_atlas.png", "Shadow_girl_atlas.png",
          "boy_atlas.png",        "cloud1.png",
          "cloud2.png",           "girl_atlas.png",
          "main_bg.png",          "main_micon.png",
          "main_multi.png",       "main_play.png",
          "main_pop.png",         "main_rays.png",
          "main_sky1.png",        "main_sky2.png",
          "main_soundon.png",     "main_title_1.png",
          "main_title_2.png",     "main_title_3.png",
          "main_title_4.png",     "main_title_5.png",
          "main_title_6.png",     "main_title_7.png",
          "main_title_fun_1.png", "main_title_fun_2.png",
          "main_title_fun_3.png", "particle_sparkle.png",
      };
    case Screen::Level:
      return {
          "bg.png",
          "cloud1.png",
          "cloud2.png",
          "dummy_level_1.png",
          "dummy_level_2.png",
          "dummy_level_3.png",
          "level_1.png",
          "level_2.png",
          "level_3.png",
          "main_multi.png",
          "particle_snow.png",
          "pre.png",
      };
    case Screen::Rest:
      return {"QZRD_BG2.png", "sun_atlas.png", "blackBG_ipad.png", "PopUp_Box.png",
              "RoundBox.png"};
    case Screen::FreePlay:
      return playScenePictures();
    case Screen::Numbers:
    case Screen::Alphabet: {
      // The slots' object balloons, and the font of the numbers and
      // letters they show.
      std::vector<std::string> pictures = playScenePictures();
      for (int n = 1; n <= kColours; ++n) pictures.push_back(withNumber("%d_atlas.png", n));
      pictures.emplace_back("font_0.png");
      return pictures;
    }
  }
  return {};
}

std::vector<Screen> screensAfter(Screen screen) {
  switch (screen) {
    case Screen::Splash:
      return {Screen::Main};
    case Screen::Main:
      return {Screen::Level};
    case Screen::Level:
      return {Screen::FreePlay, Screen::Numbers, Screen::Alphabet};
    case Screen::FreePlay:
    case Screen::Numbers:
    case Screen::Alphabet:
      return {Screen::Level};
    case Screen::Settings:  // its OK and Back rebuild the play scene that is cached already
    case Screen::Rest:      // a grown-up's "go on" goes back to a play scene read already
    case Screen::RecordVoice:
      return {};
  }
  return {};
}

void preloadPicturesOf(const std::vector<Screen>& screens) {
  std::vector<std::string> names;
  for (Screen s : screens) {
    for (auto& n : picturesOf(s)) {
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(std::move(n));
    }
  }
  engine::TextureCache::shared().preload(
      names, [](std::function<void()> task) { engine::Director::shared().post(std::move(task)); });
}

}  // namespace zeffolo
