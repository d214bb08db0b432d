// Every key the game keeps in the settings store, with its type, in one
// place. The Java side reads the same preferences, so the spellings are part
// of the file format: never spell a key anywhere else.
#pragma once

#include <string>
#include <string_view>

namespace zeffolo {

template <typename T>
struct StoreKey {
  const char* name;
};

namespace keys {

// The first-run defaults below have been stored.
inline constexpr StoreKey<bool> isFirstTime{"isFirstTime"};
// Balloon speed, size and contrast steps (their scales are the settings
// screen's); a key never written reads 0.
inline constexpr StoreKey<int> Speed{"Speed"};
inline constexpr StoreKey<int> Size1{"Size1"};
inline constexpr StoreKey<int> Contrast{"Contrast"};
// The player chose a language in the game, and which.
inline constexpr StoreKey<bool> IsLocalAppLanguage{"IsLocalAppLanguage"};
inline constexpr StoreKey<int> MyMultiLanguageID{"MyMultiLanguageID"};
// The parent chose English voices for the numbers and letters, over those of
// the game's language (a key never written: the game's language).
inline constexpr StoreKey<bool> VoicesInEnglish{"VoicesInEnglish"};
// The grown-up gate: in front of leaving and sharing (never written: the
// host's default), and, when a parent asks for it, the settings screen.
inline constexpr StoreKey<bool> GrownUpGate{"GrownUpGate"};
inline constexpr StoreKey<bool> GrownUpGateOnSettings{"GrownUpGateOnSettings"};
// Gentler effects and sound for children overwhelmed by them.
inline constexpr StoreKey<bool> CalmMode{"CalmMode"};
// Balloons that also wear a pattern per colour, and free play says the
// colour of each one popped: for children who cannot tell the colours apart.
inline constexpr StoreKey<bool> ColourBlindBalloons{"ColourBlindBalloons"};
// The day's play time: the limit a parent set in minutes (never written or
// 0: no limit), the day counted (yyyymmdd, local time), the whole seconds
// played in the play screens that day, and the seconds a grown-up added on
// top of the limit that day.
inline constexpr StoreKey<int> PlayTimeLimit{"PlayTimeLimit"};
inline constexpr StoreKey<int> PlayTimeDay{"PlayTimeDay"};
inline constexpr StoreKey<int> PlayTimeSeconds{"PlayTimeSeconds"};
inline constexpr StoreKey<int> PlayTimeExtra{"PlayTimeExtra"};
// The parent's own recordings play for the numbers and letters they cover
// (a key never written: yes).
inline constexpr StoreKey<bool> UseMyVoice{"UseMyVoice"};
// Read by the Java side only.
inline constexpr StoreKey<float> AdScaleRatio{"AdScaleRatio"};
inline constexpr StoreKey<bool> Ad_Gravity_Bottom{"Ad_Gravity_Bottom"};
inline constexpr StoreKey<bool> isAdColonyAdAvailable{"isAdColonyAdAvailable"};
// Vertical scale given to every scene that is pushed or replaces another.
inline constexpr StoreKey<float> Scale_Ratio{"Scale_Ratio"};
// Skeleton-data cache bookkeeping.
inline constexpr StoreKey<int> SkeletonResetData{"SkeletonResetData"};
inline constexpr StoreKey<int> SkeletonIndex{"SkeletonIndex"};
inline constexpr StoreKey<bool> IsAppOpenFirsTime_Skeleton{"IsAppOpenFirsTime_Skeleton"};

// Per atlas file: its parsed data is in the table, and in which slot.
inline std::string SkeletonDataFlag(std::string_view atlasFile) {
  return "SkeletonDataFlag_" + std::string(atlasFile);
}
inline std::string SkeletonDataIndexNumber(std::string_view atlasFile) {
  return "SkeletonDataIndexNumber_" + std::string(atlasFile);
}
// Cache record n (1000, 1001, ...) holds an atlas file name.
inline std::string SkeletonRecord(int recordNumber) {
  return std::to_string(recordNumber);
}

}  // namespace keys

// What a first run stores.
inline constexpr int kFirstRunSpeed = 4;
inline constexpr int kFirstRunSize1 = 3;
inline constexpr int kFirstRunContrast = 3;
// Cache records start at this number.
inline constexpr int kFirstSkeletonRecord = 1000;

}  // namespace zeffolo
