/*
 * Picks the file that plays for a sound effect, through a chooser handed to the audio engine. A
 * number or letter voice tries the parent's recording, then the pack folder of the game's
 * language, and otherwise keeps its own name. Other sounds pass through unchanged.
 */
#include "game/core/voice_pack.h"

#include <cctype>

#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "game/core/device_profile.h"
#include "game/core/globals.h"
#include "game/core/my_voice.h"
#include "game/core/settings.h"

namespace zeffolo {
namespace {

bool digitsOnly(std::string_view rest) {
  for (char c : rest) {
    // The cast matters: isdigit is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  // A bare "numberSnd.mp3" leaves nothing between stem and dot, so it is no voice.
  return !rest.empty();
}

bool fileExists(const std::string& name) {
  return engine::Files::shared().exists(name);
}

}  // namespace

bool isPackVoice(std::string_view file) {
  for (std::string_view stem : {std::string_view("numberSnd"), std::string_view("alphaSnd")}) {
    // substr cuts its count to the length, so a name shorter than the stem just compares unequal.
    if (file.substr(0, stem.size()) != stem) continue;
    std::string_view rest = file.substr(stem.size());
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = rest.substr(dot + 1);
    return (ext == "mp3" || ext == "m4a") && digitsOnly(rest.substr(0, dot));
  }
  return false;
}

std::string voicePackCode(int languageId) {
  if (languageId < 0 || languageId >= kLanguageCount) return {};
  std::string_view code = languageCodes()[languageId];
  // A few codes in the table carry a leading blank; folder names do not.
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  if (code == "en" || code == "em") return {};
  return std::string(code);
}

std::string chooseVoiceFile(const std::string& file, int languageId, bool ownLanguage,
                            const std::function<bool(const std::string&)>& exists) {
  if (!ownLanguage || !isPackVoice(file)) return file;
  const std::string code = voicePackCode(languageId);
  if (code.empty()) return file;
  std::string packed = std::string(kVoicePackFolder) + code + "/" + file;
  // An empty `exists` counts as no pack; calling it would throw.
  return exists && exists(packed) ? packed : file;
}

bool hasVoicePack(int languageId) {
  if (languageId < 0 || languageId >= kLanguageCount) return false;
  const std::string code = voicePackCode(languageId);
  // The range check above must come first: voicePackCode also gives an empty code for a bad id,
  // which would pass for English here.
  if (code.empty()) return true;
  // A pack is there when its "one" is (the name is built: no pack is a shipped file by itself).
  std::string one = std::string(kVoicePackFolder) + code + "/numberSnd1";
  one += '.';
  one += "mp3";
  return fileExists(one);
}

bool voicesInOwnLanguage() {
  return !settings::read(keys::VoicesInEnglish);
}

void setVoicesInOwnLanguage(bool own) {
  // Stored inverted, so a key never written, which reads false, means the game's language.
  settings::store(keys::VoicesInEnglish, !own);
  engine::log("Voices: %s", own ? "the game's language" : "English");
}

void installVoicePacks() {
  MyVoice::shared().load();
  engine::AudioEngine::setEffectFileChooser([](const std::string& file) {
    if (!isPackVoice(file)) return file;
    // A parent's own recording comes before any pack.
    if (std::string mine = myVoiceFileFor(file); !mine.empty()) return mine;
    return chooseVoiceFile(file, LanguageID, voicesInOwnLanguage(), &fileExists);
  });
}

}  // namespace zeffolo
