// The day's play time: how long the child has been in the play screens
// today, against the limit a parent set (counted only while one is set). The count lives in the
// settings store, so it holds across screens and restarts; a new day (by the day clock, local time)
// starts a new count. Only the play screens count, and only while they run: a hidden or paused game
// adds nothing, because its frames do not run.
//
// Seconds reach the store a few at a time (every kCommitSeconds of play, and
// whenever a play screen stops running or the game goes to the background),
// so a process killed in the middle of play loses at most those few.
#pragma once

#include <array>
#include <functional>

namespace zeffolo {

// The limits a parent can choose, in minutes; 0 is no limit (the default).
inline constexpr std::array<int, 6> kPlayTimeChoices = {0, 5, 10, 15, 20, 30};
// What a grown-up's "go on" gives, from the moment it is given.
inline constexpr int kMorePlayMinutes = 10;
inline constexpr double kCommitSeconds = 5.0;

// Today's date as yyyymmdd. Empty: the system's clock, in local time.
using DayClock = std::function<int()>;
void setDayClock(DayClock clock);
int today();

// The stored limit in minutes; a value that is not one of the choices
// (a damaged store) reads as no limit.
int playTimeLimitMinutes();
// Stores a new limit (one of the choices); the day's added time goes, so the
// new limit counts as the parent chose it.
void setPlayTimeLimitMinutes(int minutes);

// Seconds played today, those not yet stored included.
double playedSecondsToday();
// Seconds the child may still play today; negative once over. With no
// limit, a large number.
double playSecondsLeft();
bool playTimeIsUp();

// Adds `seconds` of play (a frame's time) to today's count; nothing while
// there is no limit (the count starts when a parent sets one).
void countPlayTime(double seconds);
// Puts every whole second counted so far into the store.
void commitPlayTime();
// A grown-up's "go on": kMorePlayMinutes more from now (what is stored too).
void grantMorePlayTime();

// The seconds counted and not yet stored are a process's own: a new process
// (in tests, a relaunch) starts without them.
void forgetUncommittedPlayTime();

}  // namespace zeffolo
