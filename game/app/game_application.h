// The one application object of the process: what happens between the first
// drawing surface and the first scene, and the pause and resume of the app.
#pragma once

#include "engine/scene/application.h"

namespace zeffolo {

class GameApplication : public engine::Application {
 public:
  GameApplication() = default;
  ~GameApplication() override = default;

  // Always true: the splash runs whatever the store held.
  bool applicationDidFinishLaunching() override;
  // Pauses the director, then the background music.
  void applicationDidEnterBackground() override;
  // Resumes the director, then the background music.
  void applicationWillEnterForeground() override;

  // The device language (asked of the Java side) as a language id.
  int getCurrentLanguageID();
};

// Launch step: clears the "SkeletonDataFlag_" keys of every atlas recorded by
// the previous process (its table lived only in memory) and starts the
// records again.
void resetSkeletonCacheRecords();

// Tells the navigation point how every screen is built.
void registerScreens();

// The director's rule for every replace and push: the outgoing scene stops
// its actions (replace only) and gets its full height back; the incoming one
// gets the scale VerticalScale gives at a scene change (the stored
// "Scale_Ratio").
void installSceneReplacementRule();

}  // namespace zeffolo
