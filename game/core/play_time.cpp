#include "game/core/play_time.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

#include "engine/base/log.h"
#include "game/core/settings.h"

namespace zeffolo {
namespace {

// Main thread only, like every other part of the game's state.
DayClock gDayClock;
double gUncommitted = 0.0;  // seconds, not yet in the store

int systemToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

bool countIsToday() {
  return settings::read(keys::PlayTimeDay) == today();
}

// What the store holds for today: a count of another day is no count.
int storedSecondsToday() {
  return countIsToday() ? std::max(0, settings::read(keys::PlayTimeSeconds)) : 0;
}
int storedExtraToday() {
  return countIsToday() ? std::max(0, settings::read(keys::PlayTimeExtra)) : 0;
}

void storeToday(int seconds, int extra) {
  auto& store = engine::SettingsStore::shared();
  store.setIntegerForKey(keys::PlayTimeDay.name, today());
  store.setIntegerForKey(keys::PlayTimeSeconds.name, seconds);
  store.setIntegerForKey(keys::PlayTimeExtra.name, extra);
  store.flush();
}

}  // namespace

void setDayClock(DayClock clock) {
  gDayClock = std::move(clock);
}

int today() {
  return gDayClock ? gDayClock() : systemToday();
}

int playTimeLimitMinutes() {
  const int stored = settings::read(keys::PlayTimeLimit);
  const bool choice =
      std::find(kPlayTimeChoices.begin(), kPlayTimeChoices.end(), stored) != kPlayTimeChoices.end();
  return choice ? stored : 0;
}

void setPlayTimeLimitMinutes(int minutes) {
  if (std::find(kPlayTimeChoices.begin(), kPlayTimeChoices.end(), minutes) ==
      kPlayTimeChoices.end())
    return;
  commitPlayTime();
  settings::store(keys::PlayTimeLimit, minutes);
  storeToday(storedSecondsToday(), 0);
}

double playedSecondsToday() {
  return static_cast<double>(storedSecondsToday()) + gUncommitted;
}

double playSecondsLeft() {
  const int limit = playTimeLimitMinutes();
  if (limit == 0) return 1e12;
  return static_cast<double>(limit) * 60.0 + static_cast<double>(storedExtraToday()) -
         playedSecondsToday();
}

bool playTimeIsUp() {
  return playSecondsLeft() <= 0.0;
}

void countPlayTime(double seconds) {
  // With no limit the game keeps no record of how long a child plays.
  if (!(seconds > 0.0) || playTimeLimitMinutes() == 0) return;
  gUncommitted += seconds;
  if (gUncommitted >= kCommitSeconds) commitPlayTime();
}

void commitPlayTime() {
  // Frames of 1/60 s summed in floats fall a hair short of a whole second
  // where they should make one; that hair is not worth a lost second.
  constexpr double kSlack = 1e-3;
  const double whole = std::floor(gUncommitted + kSlack);
  if (whole < 1.0) return;
  gUncommitted = std::max(0.0, gUncommitted - whole);
  storeToday(storedSecondsToday() + static_cast<int>(whole), storedExtraToday());
}

void grantMorePlayTime() {
  commitPlayTime();
  const int played = storedSecondsToday();
  const int limitSeconds = playTimeLimitMinutes() * 60;
  const int extra = std::max(storedExtraToday(), played + kMorePlayMinutes * 60 - limitSeconds);
  storeToday(played, extra);
  engine::log("Play time: %d more minutes", kMorePlayMinutes);
}

void forgetUncommittedPlayTime() {
  gUncommitted = 0.0;
}

}  // namespace zeffolo
