// Seams of the settings file for tests: an interrupted write is simulated by
// a rename that fails. Not for the game's code.
#pragma once

#include <functional>

namespace engine::detail {

// Same contract as ::rename (0 on success, -1 with errno set).
using RenameFunction = std::function<int(const char* from, const char* to)>;

// Replaces the rename used by SettingsStore::flush and when a bad file is
// moved aside; an empty function restores ::rename. Returns the previous one.
RenameFunction setSettingsRenameForTesting(RenameFunction rename);

// Called before every write of the file, on the thread that writes it; a
// test blocks in it to stand for a disk that does not answer. Empty: none.
// Returns the previous one.
std::function<void()> setSettingsWriteGateForTesting(std::function<void()> gate);
std::function<void()>& writeGateRef();

}  // namespace engine::detail
