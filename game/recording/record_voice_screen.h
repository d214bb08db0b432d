// "Record my voice": the grown-up's screen for the parent's own voice. The
// 20 numbers and (where the game's language writes in Latin letters) the 26
// letters, each green once recorded; a tap on one runs a take (count-in,
// listening with a level meter, playback at once, "Keep" or "Again"). Below
// them the switch "Use my voice" and "Delete my recordings", which asks once
// more. Back, or "Done", returns to the settings popup under it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/recording/voice_recorder.h"

namespace zeffolo {

class RecordVoiceScreen : public engine::Layer {
 public:
  static engine::ScenePtr scene();
  static std::shared_ptr<RecordVoiceScreen> create();
  bool init() override;
  void update(float dt) override;
  void onExit() override;
  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onBackKey() override;

  // For tests and screenshots.
  struct Tile {
    std::string stem;
    engine::NodePtr box;
    std::shared_ptr<engine::Label> label;
  };
  const std::vector<Tile>& tiles() const { return tiles_; }
  engine::Node* tileFor(const std::string& stem) const;
  engine::Node* keepButton() const { return keep_.get(); }
  engine::Node* againButton() const { return again_.get(); }
  engine::Node* switchButton() const { return switch_.get(); }
  engine::Node* deleteButton() const { return delete_.get(); }
  engine::Node* doneButton() const { return done_.get(); }
  engine::Label* status() const { return status_.get(); }
  VoiceRecorder& recorder() { return *recorder_; }

 private:
  engine::NodePtr button(const std::string& text, float x, float y, float w,
                         engine::Color4B colour, std::shared_ptr<engine::Label>* label);
  void tapTile(const Tile& tile);
  void refreshTiles();
  void showState();
  void close();
  std::string spoken(const std::string& stem) const;

  std::unique_ptr<VoiceRecorder> recorder_;
  std::vector<Tile> tiles_;
  std::shared_ptr<engine::Label> status_;
  std::shared_ptr<engine::Sprite> meterBack_;
  std::shared_ptr<engine::Sprite> meter_;
  engine::NodePtr keep_;
  engine::NodePtr again_;
  engine::NodePtr switch_;
  std::shared_ptr<engine::Label> switchLabel_;
  engine::NodePtr delete_;
  std::shared_ptr<engine::Label> deleteLabel_;
  engine::NodePtr done_;
  bool askingToDelete_ = false;
  std::string note_;  // a line that stays until the next tap ("Kept.", "Deleted.")
  VoiceRecorder::State shown_ = VoiceRecorder::State::Idle;
  int shownCount_ = -1;
  unsigned playback_ = 0;
  bool closing_ = false;
};

}  // namespace zeffolo
