// What the in-game panel needs from the play scene it sits on. Every play
// scene implements this (through PlayScene), so the panel never needs to
// know which mode it is in.
#pragma once

#include "engine/base/geometry.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

namespace zeffolo {

class PanelHost {
 public:
  // The button that opens the settings screen; the panel moves it out of the
  // row's way and hides it from a shared picture. Null before it exists.
  virtual engine::Sprite* panelSettingsButton() = 0;
  // The picture whose actions must stop when the scene is left (the
  // completion count speaks through them); null where nothing runs on it
  // that outlasts the scene's own sounds.
  virtual engine::Node* panelBackground() = 0;
  // The scene is being left: its per-frame update and every scheduled
  // callback stop, and it takes no more touches or Back presses.
  virtual void panelStopScene() = 0;
  // The scene's own scale (the Java side's vertical shrink), which a shared
  // picture leaves out.
  virtual engine::Vec2 panelSceneScale() = 0;
  virtual void setPanelSceneScale(engine::Vec2 scale) = 0;
  // Draws the whole scene, as it stands, into `target`.
  virtual void drawPanelScene(engine::RenderTexture& target) = 0;
  // Whether the scene keeps a touch at this design point for itself even
  // over a panel button: the sun, where a round button meets it, answers
  // the child rather than leave the game.
  virtual bool panelGivesWayAt(engine::Vec2 designPoint) {
    (void)designPoint;
    return false;
  }

 protected:
  ~PanelHost() = default;
};

}  // namespace zeffolo
