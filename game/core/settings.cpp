/*
 * Gives each stored step its own range and first-run fallback; the three readers differ only in
 * the numbers they pass.
 */
#include "game/core/settings.h"

#include "engine/base/log.h"

namespace zeffolo::settings {
namespace {

int readStep(StoreKey<int> key, int lowest, int highest, int firstRun) {
  const int stored = read(key);
  // Both ends count: a stored Size1 of 6 is returned, 7 gives 3.
  if (stored >= lowest && stored <= highest) return stored;
  engine::log("%s %d is not a step of its table (%d to %d); using %d", key.name, stored, lowest,
              highest, firstRun);
  return firstRun;
}

}  // namespace

int readSpeedStep() {
  return readStep(keys::Speed, 2, 5, kFirstRunSpeed);
}
int readSize1Step() {
  return readStep(keys::Size1, 2, 6, kFirstRunSize1);
}
int readContrastStep() {
  return readStep(keys::Contrast, 2, 3, kFirstRunContrast);
}

}  // namespace zeffolo::settings
