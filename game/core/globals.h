// The game's process-wide state. These variables live for the whole process
// and are read and written on the main thread only. What the Java side sends
// from its own thread (the vertical scale) has its own owner in
// vertical_scale.h; the layout factors are in design_factors.h.
//
// The companion pointers of the running scene do not own what they point at
// (the scene's node tree does): they are weak, so a companion that has left
// the tree can never be reached through them.
#pragma once

#include <memory>

#include "engine/base/geometry.h"

namespace engine {
class Layer;
}

namespace zeffolo {

class ParticleSetup;
class HintAnimation;
class SettingPanel;

// Design size of every scene; 1024 x 768 after launch.
extern engine::Size My_ScreenSize;

// Device classes (set once at launch, never cleared).
extern bool isIphone;
extern bool isIphone5;
extern int I5_Width;   // horizontal inset in design units on wide landscape phones
extern int I5_Height;  // vertical inset in design units on tall portrait phones

extern int LanguageID;

// Mirrors of the stored settings and the values the play scene derives.
extern int Speed;
extern int Size1;
extern int Contrast;
extern float Speed_Ballon;  // time factor of one balloon flight, seconds
extern float Size_Ballon;   // multiplies the scale of every balloon and bird

extern bool isBackground_SoundOn;  // music switch; never stored
extern bool isEffect_SoundOn;      // sound-effect switch; never stored

extern int Which_Level;     // 1 free play, 2 numbers, 3 alphabet
extern bool Go_123_Manage;  // the next play scene runs its hint and countdown

extern bool isMainScreen;
extern bool isMultiLanguagePopupOpen;
extern bool isSettingScreenOpen;

// Companions of the running screens.
extern std::weak_ptr<ParticleSetup> parOBJ;
extern std::weak_ptr<ParticleSetup> parLevel;
// The language popup opened from the main screen / the level screen.
extern std::weak_ptr<engine::Layer> language;
extern std::weak_ptr<engine::Layer> lvl_language;
extern std::weak_ptr<ParticleSetup> prtclNormal;
extern std::weak_ptr<HintAnimation> hintNormal;
extern std::weak_ptr<SettingPanel> SettingNormal;
extern std::weak_ptr<ParticleSetup> partObj;
extern std::weak_ptr<HintAnimation> hintNumber;
extern std::weak_ptr<SettingPanel> SettingNumber;
extern std::weak_ptr<ParticleSetup> partAtoZ;
extern std::weak_ptr<HintAnimation> hintAtoZ;
extern std::weak_ptr<SettingPanel> SettingAtoZ;

// Puts every global back to its initial value: a new process, for tests.
void resetGlobals();

}  // namespace zeffolo
