// A sound effect that lasts exactly as long as the action: it starts when a
// node's action (or a sequence) reaches it and is cut off when its time is
// over or the action is stopped early, even if the file would play longer.
// The sequence modes count their strip aloud with it, one voice per symbol.
#pragma once

#include <memory>
#include <string>

#include "engine/actions/action.h"

namespace zeffolo {

class SoundAction : public engine::IntervalAction {
 public:
  // `duration` in seconds. Never fails; the factory keeps the game's shape
  // (none when initialisation fails).
  static std::shared_ptr<SoundAction> create(const std::string& fileName, float duration);

  bool initWithFile(const std::string& fileName, float duration);

  // Plays the file once (no loop) and keeps its effect id.
  void start(engine::Node* target) override;
  // Stops this action's own sound and nothing else. An action stopped before
  // it ever started holds no id and stops nothing.
  void stop() override;
  engine::ActionPtr clone() const override;
  // Sound has no direction: the same file for the same time.
  engine::ActionPtr reverse() const override;

  const std::string& getFileName() const { return fileName_; }
  // The effect id of the running sound; 0 before start (or if it could not play).
  unsigned getID() const { return soundId_; }

 private:
  std::string fileName_;
  unsigned soundId_ = 0;
};

}  // namespace zeffolo
