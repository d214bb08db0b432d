#include "game/core/globals.h"

#include "game/core/vertical_scale.h"

namespace zeffolo {

engine::Size My_ScreenSize;
bool isIphone = false;
bool isIphone5 = false;
int I5_Width = 0;
int I5_Height = 0;
int LanguageID = 10;
int Speed = 0;
int Size1 = 0;
int Contrast = 0;
float Speed_Ballon = 0.0f;
float Size_Ballon = 0.0f;
bool isBackground_SoundOn = true;
bool isEffect_SoundOn = true;
int Which_Level = 0;
bool Go_123_Manage = true;
bool isMainScreen = false;
bool isMultiLanguagePopupOpen = false;
bool isSettingScreenOpen = false;

std::weak_ptr<ParticleSetup> parOBJ;
std::weak_ptr<ParticleSetup> parLevel;
std::weak_ptr<engine::Layer> language;
std::weak_ptr<engine::Layer> lvl_language;
std::weak_ptr<ParticleSetup> prtclNormal;
std::weak_ptr<HintAnimation> hintNormal;
std::weak_ptr<SettingPanel> SettingNormal;
std::weak_ptr<ParticleSetup> partObj;
std::weak_ptr<HintAnimation> hintNumber;
std::weak_ptr<SettingPanel> SettingNumber;
std::weak_ptr<ParticleSetup> partAtoZ;
std::weak_ptr<HintAnimation> hintAtoZ;
std::weak_ptr<SettingPanel> SettingAtoZ;

void resetGlobals() {
  My_ScreenSize = engine::Size();
  isIphone = false;
  isIphone5 = false;
  I5_Width = 0;
  I5_Height = 0;
  LanguageID = 10;
  Speed = 0;
  Size1 = 0;
  Contrast = 0;
  Speed_Ballon = 0.0f;
  Size_Ballon = 0.0f;
  isBackground_SoundOn = true;
  isEffect_SoundOn = true;
  Which_Level = 0;
  Go_123_Manage = true;
  isMainScreen = false;
  isMultiLanguagePopupOpen = false;
  isSettingScreenOpen = false;
  VerticalScale::shared().reset();
  parOBJ.reset();
  parLevel.reset();
  language.reset();
  lvl_language.reset();
  prtclNormal.reset();
  hintNormal.reset();
  SettingNormal.reset();
  partObj.reset();
  hintNumber.reset();
  SettingNumber.reset();
  partAtoZ.reset();
  hintAtoZ.reset();
  SettingAtoZ.reset();
}

}  // namespace zeffolo
