// Reading and writing the game's settings through their typed keys. Every
// write is followed by a flush, so a setting survives the process being
// killed right after it changed.
#pragma once

#include <string>

#include "engine/storage/settings_store.h"
#include "game/core/settings_keys.h"

namespace zeffolo::settings {

inline bool read(StoreKey<bool> key) {
  return engine::SettingsStore::shared().getBoolForKey(key.name);
}
inline int read(StoreKey<int> key) {
  return engine::SettingsStore::shared().getIntegerForKey(key.name);
}
inline float read(StoreKey<float> key) {
  return engine::SettingsStore::shared().getFloatForKey(key.name);
}

inline void store(StoreKey<bool> key, bool value) {
  auto& s = engine::SettingsStore::shared();
  s.setBoolForKey(key.name, value);
  s.flush();
}
inline void store(StoreKey<int> key, int value) {
  auto& s = engine::SettingsStore::shared();
  s.setIntegerForKey(key.name, value);
  s.flush();
}
inline void store(StoreKey<float> key, float value) {
  auto& s = engine::SettingsStore::shared();
  s.setFloatForKey(key.name, value);
  s.flush();
}

// The settings screen's three stored steps, each held to its table: Speed
// 2-5, Size1 2-6, Contrast 2 (high contrast) or 3 (off). Anything else (a
// damaged or hand-edited store, `true`, or 1, which the settings screen
// uses for "a thumb is held") reads as the first run's step and is named
// in the log; the store itself is left as it is.
int readSpeedStep();
int readSize1Step();
int readContrastStep();

// Keys built from an atlas file name or a record number.
inline bool readBool(const std::string& key) {
  return engine::SettingsStore::shared().getBoolForKey(key);
}
inline int readInt(const std::string& key) {
  return engine::SettingsStore::shared().getIntegerForKey(key);
}
inline std::string readString(const std::string& key) {
  return engine::SettingsStore::shared().getStringForKey(key);
}
inline void storeBool(const std::string& key, bool value) {
  auto& s = engine::SettingsStore::shared();
  s.setBoolForKey(key, value);
  s.flush();
}
inline void storeInt(const std::string& key, int value) {
  auto& s = engine::SettingsStore::shared();
  s.setIntegerForKey(key, value);
  s.flush();
}
inline void storeString(const std::string& key, const std::string& value) {
  auto& s = engine::SettingsStore::shared();
  s.setStringForKey(key, value);
  s.flush();
}

}  // namespace zeffolo::settings
