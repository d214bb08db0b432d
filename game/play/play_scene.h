// What the three play scenes (free play, numbers, alphabet) share: the sky
// cycle, the sun and its animation chain, the birds, the opening hint with
// its spoken 3-2-1 countdown, the praise vocals, the pop particles, the
// balloon speed and size tables, the Java side's vertical scaling and the
// Back key. Each scene derives from PlayScene and says, in a PlaySceneStyle,
// where it differs: how its sky fades, whether its sun speaks when tapped,
// whether a faded sun can be tapped, and which globals hold its companions.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/core/balloon_files.h"  // withNumber
#include "game/overlays/panel_host.h"

namespace engine {
class ParticleSystem;
}

namespace zeffolo {

class HintAnimation;
class ParticleSetup;
class SettingPanel;

// How one step of the sky cycle fades, in seconds.
struct SkyFade {
  // The going sky's own fade. Unused while the skies cross-fade over each
  // other (PlayScene::crossFadeSky), which takes the incoming times below.
  float outgoing = 1.3f;
  float incomingDelay = 0.0f;  // the one that comes waits this long ...
  float incoming = 1.5f;       // ... then fades in over this
};

struct PlaySceneStyle {
  SkyFade sky;
  // The sun says "Sun tap 1.mp3" / "Sun tap 2.mp3" with its tap animations
  // (numbers, alphabet); the free-play sun is silent.
  bool sunTapSpeaks = false;
  // A sun tap needs the sun fully opaque (free play, alphabet); the number
  // scene takes it whatever the sky has done to the sun.
  bool sunTapNeedsOpaqueSun = true;
  // The bird operations play their bird's sound themselves (alphabet); in
  // free play the touch handler does, and the number scene's birds are silent.
  bool birdSpeaksOnRelease = false;
  // The scene's own globals for its hint overlay and celebration layer
  // (hintNormal / prtclNormal, ...). Not owned; they outlive every scene.
  std::weak_ptr<HintAnimation>* hintGlobal = nullptr;
  std::weak_ptr<ParticleSetup>* celebrationGlobal = nullptr;
  // ... and for its in-game panel (SettingNormal, SettingNumber, SettingAtoZ).
  std::weak_ptr<SettingPanel>* panelGlobal = nullptr;
};

// Sets `Speed_Ballon` and `Size_Ballon` from the stored steps; a step
// outside the tables leaves its global as it was.
void applyBalloonSpeed(int speedStep);
void applyBalloonSize(int sizeStep);
// Reads "Speed", "Size1" and "Contrast" into their globals and applies both
// tables (every play scene does this on creation).
void loadBalloonSettings();

// The fifteen praise vocals, in the order the random draw picks them.
extern const std::array<const char*, 15> kAppreciationVocals;

class PlayScene : public engine::Layer, public PanelHost {
 public:
  // --- the in-game panel and the settings screen ---
  // The scene's panel, null before it is added.
  std::shared_ptr<SettingPanel> settingPanel() const { return panel_.lock(); }
  engine::Sprite* settingsButton() const { return settingsButton_.get(); }
  // The settings button was tapped: the panel's toggle, previous and next
  // stop taking taps, and the settings screen is pushed over this scene.
  void openSettingScreen();

  // What the panel reaches through (PanelHost).
  engine::Sprite* panelSettingsButton() override { return settingsButton_.get(); }
  // The first sky picture, on which the sequence modes' completion count
  // speaks; free play has nothing there that outlives its scene.
  engine::Node* panelBackground() override { return backgrounds_[0].get(); }
  void panelStopScene() override;
  engine::Vec2 panelSceneScale() override { return {scaleX(), scaleY()}; }
  void setPanelSceneScale(engine::Vec2 scale) override { setScale(scale.x, scale.y); }
  void drawPanelScene(engine::RenderTexture& target) override;
  // The sun's disc (the ellipse in its box), while it shows: where a panel
  // button meets it, the sun has the tap.
  bool panelGivesWayAt(engine::Vec2 designPoint) override;

  // --- sky cycle: one step every 10 s once the game runs ---
  void BackgroundEffect();

  // --- the sun's endless chain of animations ---
  void sunIdealEB();
  void sunIdealAnimations();
  void sunTapAnimations();
  // The sun's answer in the very frame of a tap: a squash and a spring back.
  void sunSquash();
  void SunTouchOn() { sunTapLock_ = false; }

  // --- birds, created at the touch point; the node is also the newest bird
  // of its kind until the next one ---
  std::shared_ptr<engine::SkeletonNode> Ballon_Bird1();
  std::shared_ptr<engine::SkeletonNode> Ballon_Bird2();
  std::shared_ptr<engine::SkeletonNode> Ballon_Bird3();
  // Sends a bird to `target` over `seconds` and takes it out of the scene
  // when it gets there, so an hour of play does not pile up birds.
  // "Bird tap 1.mp3", "Bird 2 tap 1.mp3", "Bird 3 tap 1.mp3" for kinds 1-3.
  static const char* birdSound(int kind);
  static void flyBirdAway(const std::shared_ptr<engine::SkeletonNode>& bird, engine::Vec2 target,
                          float seconds);

  // Reads the three birds' skeletons and the pop bursts while the screen is
  // built, so that the first bird of each kind and the first pop cost their
  // frame no more than any later one.
  void warmUp();

  // --- opening: hint balloon, then the countdown on its tap ---
  // Also draws the countdown's texts ahead, so its ticks only show them.
  void ShowHint();
  void updateAnim();
  // The hint tap: a burst over the hint, "Tap Button.mp3", the countdown.
  void hintTapped();
  void Go321();
  void StartTimer();
  // The countdown's text, and its white rim's.
  void setCountdownText(const std::string& text);
  // Starts the game; each scene has its own.
  virtual void StartGame() = 0;

  // The picture of the object balloon in flight leaves it.
  void Ballon_Object_Remove();

  // --- praise: the previous vocal is stopped first, so two never overlap ---
  void randomAppretiation();

  // --- pop particles; the systems leave the scene when they are done ---
  std::shared_ptr<engine::ParticleSystem> Ballon_Particle_Show();
  std::shared_ptr<engine::ParticleSystem> Object_Particle_Show();

  // --- the end of the day's play time (wind_down.cpp) ---
  // Nothing runs that the end must not cut into: no pop with its burst,
  // bird or praise, no count, no completion.
  virtual bool isCalm() const;
  // A count runs (the opening 3-2-1, a sequence game's finish): the end
  // waits for it even past the minute it gives pops.
  virtual bool isCounting() const;
  // The gentle end: input stops, no balloon rises again, those in the air
  // drift away, the night sky comes over the day's. The scene's
  // PlayTimeWatch runs the rest of it (music, voice, the rest screen).
  void beginWindDown();
  bool isWindingDown() const { return windingDown_; }
  // Every balloon of the scene that may be in the air.
  virtual void forEachBalloon(const std::function<void(engine::Node&)>& visit);
  engine::Sprite* nightSky() const { return nightSky_.get(); }

  // --- vertical scaling for the Java side's banner ---
  void ScaleMyView_Init();
  void ScaleMyView();
  void keyPadTouchOnOff() { setBackKeyEnabled(true); }

  // Read access for tests and the screenshots.
  engine::SkeletonNode* sun() const { return sun_.get(); }
  engine::SkeletonNode* secondSun() const { return secondSun_.get(); }
  engine::Sprite* background(int i) const {
    return backgrounds_.at(static_cast<std::size_t>(i - 1)).get();
  }
  int skyStage() const { return skyStage_; }
  bool sunTapLocked() const { return sunTapLock_; }
  bool balloonsActive() const { return balloonsActive_; }
  std::shared_ptr<engine::SkeletonNode> bird(int kind) const {
    return birds_.at(static_cast<std::size_t>(kind - 1)).lock();
  }
  engine::SkeletonNode* hintBalloon() const { return hintBalloon_.get(); }
  engine::SkeletonNode* hintFace() const { return hintFace_.get(); }
  engine::Sprite* hintPicture() const { return hintPicture_.get(); }
  engine::Label* countdownLabel() const { return countdownLabel_.get(); }
  int countdownCounter() const { return countdownCounter_; }
  unsigned appreciationSound() const { return appreciationSound_; }
  engine::Vec2 touchPoint() const { return touchPoint_; }
  engine::Sprite* contrastLayer() const { return contrastLayer_.get(); }
  engine::Sprite* cloud(int i) const { return clouds_.at(static_cast<std::size_t>(i - 1)).get(); }
  int objectBalloonNumber() const { return objectBalloonNumber_; }
  engine::SkeletonNode* objectBalloon(int i) const {
    return objectBalloons_.at(static_cast<std::size_t>(i - 1)).get();
  }
  // The picture on object balloon i (1-8) now, or null once it has left it.
  std::shared_ptr<engine::Sprite> objectPicture(int i) const {
    return objectPictures_.at(static_cast<std::size_t>(i - 1)).lock();
  }
  std::shared_ptr<engine::ParticleSystem> balloonParticles() const {
    return balloonParticles_.lock();
  }
  std::shared_ptr<engine::ParticleSystem> objectParticles() const {
    return objectParticles_.lock();
  }

 protected:
  explicit PlayScene(PlaySceneStyle style) : style_(style) {}

  // Whether `p` (in this layer's space) lies on a round button's disc, the
  // ellipse inscribed in its box: the corners of its square take no tap.
  static bool onDisc(engine::Node& button, engine::Vec2 p);
  // Stores the touch's point in this layer's own space.
  void rememberTouch(const std::vector<engine::Touch>& touches);
  // The touch fell on a button of the panel: it is the panel's alone, and
  // no balloon, sun or strip symbol under the button hears it.
  bool touchTakenByPanel(const std::vector<engine::Touch>& touches) const;
  // The face rule: `face` (a child of `balloon`) takes the world scale and
  // position of `bone` and turns by 90 degrees minus the bone's rotation.
  // scaleFactor and drop serve the heart balloon (0.8 and 40 units lower).
  static void followBone(engine::SkeletonNode& balloon, engine::Node& face, const std::string& bone,
                         float scaleFactor = 1.0f, float drop = 0.0f);
  // The Back key of every play scene: nothing scheduled runs any more, every
  // effect stops, and the level screen comes through a 1.5 s round fade.
  void leaveToLevelScreen();
  // A new skeleton from the cache with its skin and a looping animation on
  // track 1.
  static std::shared_ptr<engine::SkeletonNode> makeSkeleton(const std::string& json,
                                                            const std::string& atlas,
                                                            const std::string& skin,
                                                            const std::string& animation);
  // Counts this scene's time against the day's play time and ends it
  // gently when that is up (every play scene calls it on creation).
  void watchPlayTime();
  // What else of the scene leaves the sky in the wind-down.
  virtual void windDownExtras() {}

  // Creates the scene's panel, keeps it in the style's global and adds it on
  // top of everything at (-I5_Width, 0), with previous and next buttons.
  std::shared_ptr<SettingPanel> addSettingPanel();

  // Draws the next object balloon (1-7), then its picture (1-6), hangs the
  // picture on that balloon and shows it alone of all the object balloons.
  // `balloonFor`, when given, may hand the picture to another balloon
  // (balloon drawn, picture) -> balloon 1-7; the draws stay the same.
  engine::SkeletonNode& chooseObjectBalloon(int (*balloonFor)(int balloon, int picture) = nullptr);

  // The sky every play scene builds, each part added in the order the
  // scene calls them (the draw order among equal z follows it).
  // The three sky pictures, the first opaque, the other two waiting
  // transparent; on wide phones the whole scene shifts right by the inset.
  void addSkyPictures();
  // Three clouds crossing to x -200 for ever, each jumping back to returnX.
  void addClouds(float returnX);
  void addSnow();
  // The two suns at the top right, idling.
  void addSuns();
  // The black picture over the sky that "Contrast" 2 shows.
  void addContrastLayer();

  PlaySceneStyle style_;

  engine::Vec2 touchPoint_;
  // The scene's own nodes, owned by its tree. The shared members never
  // leave the tree before the scene does (the hint and the countdown are
  // hidden at scale 0, not removed); what does leave early (birds, pop
  // particles, object pictures) is held as a weak_ptr.
  std::shared_ptr<engine::SkeletonNode> sun_;
  std::shared_ptr<engine::SkeletonNode> secondSun_;
  // The newest bird of each kind. Birds leave the scene at the end of their
  // flight, so these may be gone.
  std::array<std::weak_ptr<engine::SkeletonNode>, 3> birds_;
  std::array<std::shared_ptr<engine::Sprite>, 3> backgrounds_;
  int skyStage_ = 1;
  unsigned appreciationSound_ = 0;
  // The newest pop particles; finished systems remove themselves.
  std::weak_ptr<engine::ParticleSystem> balloonParticles_;
  std::weak_ptr<engine::ParticleSystem> objectParticles_;
  engine::TexturePtr balloonTexture_;
  engine::TexturePtr objectTexture_;
  int objectNumber_ = 0;         // the object picture in flight, 1-6
  int objectBalloonNumber_ = 0;  // the object balloon in flight, 1-7
  std::array<std::shared_ptr<engine::SkeletonNode>, 8> objectBalloons_;
  // The picture each object balloon carries; it leaves the balloon at the
  // end of the flight, and then this is empty.
  std::array<std::weak_ptr<engine::Sprite>, 8> objectPictures_;
  std::shared_ptr<engine::Sprite> contrastLayer_;
  std::array<std::shared_ptr<engine::Sprite>, 3> clouds_;
  std::shared_ptr<engine::SkeletonNode> hintBalloon_;
  std::shared_ptr<engine::SkeletonNode> hintFace_;
  std::shared_ptr<engine::Sprite> hintPicture_;  // the dimming picture behind the hint
  std::shared_ptr<engine::Label> countdownLabel_;
  // "3", "2", "1" and "GO", drawn while the screen is built; held so that
  // the countdown's labels take them as they are.
  std::vector<engine::TexturePtr> countdownTexts_;
  int countdownCounter_ = 0;
  bool balloonsActive_ = false;
  bool sunTapLock_ = false;
  // "Setting_ScreenBTN.png": opens the settings screen.
  std::shared_ptr<engine::Sprite> settingsButton_;
  std::weak_ptr<SettingPanel> panel_;
  bool windingDown_ = false;
  std::shared_ptr<engine::Sprite> nightSky_;

 private:
  // Queues `animation` on both suns and lets the chain go on with `next`
  // after `pause` seconds.
  std::shared_ptr<engine::SkeletonNode> releaseBird(int kind);
  void sunStep(const std::string& animation, float pause, void (PlayScene::*next)());
  // One step of the sky cycle between backgrounds `from` and `to` (0-2).
  void crossFadeSky(std::size_t from, std::size_t to);
};

}  // namespace zeffolo
