/*
 * Defines the game's global variables and puts them back to their first values, both from one list
 * of type, name and first value. Expanding the list at namespace scope creates the variables;
 * expanding it inside the reset function assigns them again, so the two cannot drift apart. A new
 * global needs a row here and a matching extern in the header, or other files cannot see it.
 */
#include "game/core/globals.h"

#include "game/core/play_time.h"
#include "game/core/vertical_scale.h"

namespace zeffolo {

// Every global with its first value, written once: the definitions and
// resetGlobals() are both made from this list.
#define ZEFFOLO_GLOBALS(X)                                                      \
  X(engine::Size, My_ScreenSize, engine::Size())                                \
  X(bool, isIphone, false)                                                      \
  X(bool, isIphone5, false)                                                     \
  X(int, I5_Width, 0)                                                           \
  X(int, I5_Height, 0)                                                          \
  X(int, LanguageID, 10)                                                        \
  X(int, Speed, 0)                                                              \
  X(int, Size1, 0)                                                              \
  X(int, Contrast, 0)                                                           \
  X(float, Speed_Ballon, 0.0f)                                                  \
  X(float, Size_Ballon, 0.0f)                                                   \
  X(bool, isBackground_SoundOn, true)                                           \
  X(bool, isEffect_SoundOn, true)                                               \
  X(int, Which_Level, 0)                                                        \
  X(bool, Go_123_Manage, true)                                                  \
  X(bool, isMainScreen, false)                                                  \
  X(bool, isMultiLanguagePopupOpen, false)                                      \
  X(bool, isSettingScreenOpen, false)                                           \
  X(std::weak_ptr<ParticleSetup>, parOBJ, std::weak_ptr<ParticleSetup>())       \
  X(std::weak_ptr<ParticleSetup>, parLevel, std::weak_ptr<ParticleSetup>())     \
  X(std::weak_ptr<engine::Layer>, language, std::weak_ptr<engine::Layer>())     \
  X(std::weak_ptr<engine::Layer>, lvl_language, std::weak_ptr<engine::Layer>()) \
  X(std::weak_ptr<ParticleSetup>, prtclNormal, std::weak_ptr<ParticleSetup>())  \
  X(std::weak_ptr<HintAnimation>, hintNormal, std::weak_ptr<HintAnimation>())   \
  X(std::weak_ptr<SettingPanel>, SettingNormal, std::weak_ptr<SettingPanel>())  \
  X(std::weak_ptr<ParticleSetup>, partObj, std::weak_ptr<ParticleSetup>())      \
  X(std::weak_ptr<HintAnimation>, hintNumber, std::weak_ptr<HintAnimation>())   \
  X(std::weak_ptr<SettingPanel>, SettingNumber, std::weak_ptr<SettingPanel>())  \
  X(std::weak_ptr<ParticleSetup>, partAtoZ, std::weak_ptr<ParticleSetup>())     \
  X(std::weak_ptr<HintAnimation>, hintAtoZ, std::weak_ptr<HintAnimation>())     \
  X(std::weak_ptr<SettingPanel>, SettingAtoZ, std::weak_ptr<SettingPanel>())

// The row for LanguageID becomes "int LanguageID = 10;" here and "LanguageID = 10;" in the reset.
// Both carry their own semicolon, so the list is expanded without one. A type with a comma outside
// parentheses, such as std::pair<int, int>, would split into extra macro arguments; give it an
// alias first.
#define ZEFFOLO_DEFINE_GLOBAL(type, name, first) type name = first;
#define ZEFFOLO_RESET_GLOBAL(type, name, first) name = first;

ZEFFOLO_GLOBALS(ZEFFOLO_DEFINE_GLOBAL)

void resetGlobals() {
  // The companion pointers are weak, so emptying them destroys no screen object; it only forgets
  // where they were.
  ZEFFOLO_GLOBALS(ZEFFOLO_RESET_GLOBAL)
  VerticalScale::shared().reset();
  // Play time and the day clock are not rows of the list, so they need calls of their own, as
  // would other state kept outside it.
  forgetUncommittedPlayTime();
  setDayClock(nullptr);
}

#undef ZEFFOLO_RESET_GLOBAL
#undef ZEFFOLO_DEFINE_GLOBAL
#undef ZEFFOLO_GLOBALS

}  // namespace zeffolo
