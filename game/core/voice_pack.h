// Numbers and letters are spoken in the language the game is in, when a pack
// of voices was made for it: the files sit in "voices/<code>/" among the
// sounds, named as the English ones are. Every other line the game says,
// and any file a pack lacks, stays English. The choice is made in one place,
// the audio path's effect chooser, so no screen knows about packs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zeffolo {

inline constexpr std::string_view kVoicePackFolder = "voices/";

// A number or letter voice ("numberSnd7.mp3", "numberSnd8.m4a", "alphaSnd3.mp3"),
// the only files a pack holds.
bool isPackVoice(std::string_view file);

// The folder name of a language's pack ("fr", "hr"); empty for the English
// languages, whose voices are the game's own, and for an id out of range.
std::string voicePackCode(int languageId);

// What plays for `file`: the pack's copy when the voices are wanted in the
// game's language, `languageId` has a pack and the pack holds the file;
// otherwise `file` itself.
std::string chooseVoiceFile(const std::string& file, int languageId, bool ownLanguage,
                            const std::function<bool(const std::string&)>& exists);

// True when a language's numbers are spoken in it (English counts: its
// voices are the game's own). The language popup marks those rows.
bool hasVoicePack(int languageId);

// The parent's setting "Voices: English / the game's language"; the game's
// language unless English was chosen.
bool voicesInOwnLanguage();
void setVoicesInOwnLanguage(bool own);

// Puts the chooser into the audio path (after reading which numbers and
// letters a parent recorded: their recordings come first, see my_voice.h). It reads the language in use
// (LanguageID: the popup's stored choice, else the device's) and the setting
// at every play, so a change takes effect with the next word.
void installVoicePacks();

}  // namespace zeffolo
