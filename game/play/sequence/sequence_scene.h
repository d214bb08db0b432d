// The two sequence games, numbers 1-20 and letters A-Z, as one scene.
// Five of eight balloons carry symbols, a strip of every symbol runs across
// the top of the sky, a voice names each symbol popped and its strip label
// jumps; once every symbol has been popped at least once the strip drops to
// the middle, is counted aloud, and replay or home is offered. Plain
// balloons and one object balloon fly among the others, and every fifth pop
// releases a bird with praise (a symbol) or a gentle correction (a plain
// balloon).
//
// Everything the two games do differently is data in a SequenceRules: the
// number game (NumberView) and the alphabet game (AtoZView) are this scene
// with their own rules. The sky, sun, birds, hint and countdown are the
// shared play-scene elements of PlayScene.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/label_bitmap_font.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/core/navigation.h"
#include "game/play/play_scene.h"

namespace zeffolo {

// The in-game panel's mode buttons.
enum class PanelModeButton { Previous, Next };

struct SequenceRules {
  int whichLevel = 2;  // the mode number while the scene runs
  int symbols = 20;    // symbol j runs 1..symbols
  // The text of symbol j on balloons and in the strip ("7", "G").
  std::string (*symbolText)(int j) = nullptr;
  int plainTag = 100;  // tag of the plain balloons (slots 6-8) once play runs
  // The voice when a balloon carrying j pops, and when strip label j is
  // tapped or counted. They differ only where a recording is kept in another
  // format for the pop.
  std::string (*popVoice)(int j) = nullptr;
  std::string (*stripVoice)(int j) = nullptr;
  const char* startingVocal = "";
  const char* screenName = "";  // the screen view this scene reports
  float (*stripX)(int j) = nullptr;
  float stripY = 610.0f;
  // Slot balloons jump back here at the end of each flight (object
  // balloons always to -600).
  float restY = -600.0f;
  float labelOffsetX = 8.0f;  // balloon label beside the bone, units to the right
  // Flight time of a bird released by a balloon carrying a symbol; 0: as for
  // a plain balloon, 1.5 s (birds 1 and 3) or 2.0 s (bird 2).
  float symbolBirdSeconds = 0.0f;
  // Clouds jump back to 1200 + the wide-phone inset after each crossing;
  // otherwise to 1100.
  bool cloudsReturnPastInset = false;
  // The panel: whether it has a next mode, and which mode button pulses once
  // the game is complete (the way on to the other sequence game).
  bool panelHasNextMode = true;
  PanelModeButton pulsingPanelButton = PanelModeButton::Next;
  // Completion: the count starts this long after the last mark, one symbol
  // every countStep seconds; then the two buttons.
  float countDelay = 2.0f;
  float countStep = 0.55f;
  engine::Vec2 replayAt{432.0f, 247.0f};
  engine::Vec2 homeAt{592.0f, 247.0f};
  PlaySceneStyle style;
  // This game's screen, which the replay button builds afresh.
  Screen screen = Screen::Numbers;
};

class SequenceScene : public PlayScene {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kSymbolSlots = 5;  // slots 1-5 carry symbols
  static constexpr int kMaxSymbols = 26;
  // A balloon at or below this height waits for its next flight.
  static constexpr float kLaunchLine = -590.0f;

  bool init() override;
  // Keeps faces and labels on their balloons and hands out symbols.
  void update(float dt) override;
  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;
  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentWorld) override;

  void StartGame() override;

  // One draw of a symbol that is not excluded; it becomes the last drawn.
  int generateAlphabet();
  // The opening batch: five different symbols on slots 1-5.
  void showLabels();
  // The endless flights of the eight slot balloons (once, when play starts).
  void Join_Ballon_RunAction();
  // One object-balloon flight; the next follows when it leaves the top.
  void Items_Ballon_RunAction();
  void startingVocal();
  void wrongVocal();

  // --- completion ---
  // After every pop of a symbol: when every symbol is marked, clears the sky,
  // drops the strip and asks for the count.
  void ViewComplete();
  // The count: each strip label pulses in turn with its voice.
  void ScaleEffect();
  // The veil and the two buttons.
  void ReplayView();
  // A fresh scene of the same game.
  void ReplaceView();
  // Back to the mode choice.
  void RedirectLevel();

  // The end of play time waits for a symbol's voice and for the finish
  // (the strip's drop and count) to be over; the slots leave the sky too.
  bool isCalm() const override;
  bool isCounting() const override;
  void forEachBalloon(const std::function<void(engine::Node&)>& visit) override;
  void windDownExtras() override;

  // Read access for tests and screenshots. Slots k and object balloons i run
  // 1-8, symbols j 1..symbols.
  const SequenceRules& rules() const { return rules_; }
  engine::SkeletonNode* slotBalloon(int k) const { return slots_.at(idx(k)).get(); }
  engine::SkeletonNode* slotFace(int k) const { return faces_.at(idx(k)).get(); }
  engine::SkeletonNode* slotString(int k) const { return strings_.at(idx(k)).get(); }
  engine::LabelBitmapFont* slotLabel(int k) const { return labels_.at(idx(k)).get(); }
  engine::LabelBitmapFont* stripLabel(int j) const { return strip_.at(symbolIndex(j)).get(); }
  int lastDrawn() const { return lastDrawn_; }
  bool isPopped(int j) const { return popped_.at(symbolIndex(j)); }
  bool isExcluded(int j) const { return excluded_.at(symbolIndex(j)); }
  int phase() const { return phase_; }
  int popCount() const { return popCount_; }
  unsigned numberVoice() const { return numberVoice_; }
  unsigned correctionVoice() const { return correctionVoice_; }
  bool completionShown() const { return completionShown_; }
  engine::Sprite* overlay() const { return overlay_.get(); }
  engine::Sprite* replayButton() const { return replayButton_.get(); }
  engine::Sprite* homeButton() const { return homeButton_.get(); }

 protected:
  explicit SequenceScene(const SequenceRules& rules);

 private:
  static std::size_t idx(int k) { return static_cast<std::size_t>(k - 1); }
  std::size_t symbolIndex(int j) const;
  bool isSymbol(int tag) const { return tag >= 1 && tag <= rules_.symbols; }
  bool waiting(int k) const { return slots_[idx(k)]->position().y <= kLaunchLine; }

  void buildSky();
  void buildBalloons();
  void buildStrip();
  // Each string at its balloon's knot, as large and as visible as it.
  void followStrings();
  // Draws the strip together towards its first symbol until its last one
  // ends clear of the sun and the moon, whatever the screen's shape.
  void fitStripBesideSun();
  void startPlaying();
  void followBones();
  void handOutOpeningBatch();
  void handOutRunning();

  void settingsTapped();
  // Returns true when a balloon popped: the touch ends there.
  bool popAt(engine::Vec2 p);
  void popSlot(int k);
  void popObjectBalloon();
  void releaseBirdFrom(int k, bool carriedSymbol);
  void tapStrip(engine::Vec2 p);
  void completionButtons(engine::Vec2 p);
  // A completion button was pressed: the way out is decided, so nothing
  // else may start another.
  void pressButton(engine::Sprite& button);
  void leaveTo(Screen next);

  SequenceRules rules_;

  std::array<std::shared_ptr<engine::SkeletonNode>, kSlots> slots_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kSlots> strings_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kSlots> faces_;
  std::array<std::shared_ptr<engine::LabelBitmapFont>, kSlots> labels_;
  std::array<std::shared_ptr<engine::SkeletonNode>, kSlots> objectStrings_;

  // Indexed by the symbol itself, 1..symbols; element 0 is unused, so the
  // last letter has its own place.
  std::array<std::shared_ptr<engine::LabelBitmapFont>, kMaxSymbols + 1> strip_;
  std::array<bool, kMaxSymbols + 1> batch_{};
  std::array<bool, kMaxSymbols + 1> excluded_{};
  std::array<bool, kMaxSymbols + 1> popped_{};

  int lastDrawn_ = 0;
  int phase_ = 1;
  bool assigned_ = false;
  // Balloon 1 has been seen above the launch line since the opening batch
  // was handed out.
  bool balloon1Rose_ = false;
  int openingFaceSlot_ = 0;
  int popCount_ = 0;
  unsigned numberVoice_ = 0;
  unsigned correctionVoice_ = 0;

  bool completionShown_ = false;
  bool leaving_ = false;
  std::shared_ptr<engine::Sprite> overlay_;
  std::shared_ptr<engine::Sprite> replayButton_;
  std::shared_ptr<engine::Sprite> homeButton_;
};

}  // namespace zeffolo
