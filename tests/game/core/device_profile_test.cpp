/*
 * Checks how a frame size is sorted into a device class, how that class reaches the global flags,
 * and how a language code becomes a number. The two lookups are tables of input and expected
 * result. The flags are shared by the whole process, so their test resets them before it starts
 * and again when it ends.
 */
#include "game/core/device_profile.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/core/globals.h"
#include "support/case_name.h"

namespace zeffolo {
namespace {

// A frame size and the class expected for it. In these rows the 44 goes with isIphone5 and sits on
// the longer side: width for 1136x640, height for 640x1136.
struct FrameCase {
  int w, h;
  bool isIphone, isIphone5;
  int i5Width, i5Height;
};

// Makes GoogleTest print a failing row as its size, such as 2048x1536, instead of raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h;
}

class DeviceTable : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DeviceTable, ClassifiesFrameSize) {
  const FrameCase& c = GetParam();
  DeviceClass d = classifyDevice(c.w, c.h);
  EXPECT_EQ(d.isIphone, c.isIphone);
  EXPECT_EQ(d.isIphone5, c.isIphone5);
  EXPECT_EQ(d.I5_Width, c.i5Width);
  EXPECT_EQ(d.I5_Height, c.i5Height);
}

// Landscape sizes count only when listed: 960x640 is a phone, 1280x720 is nothing. Portrait is
// broader, so the rows on either side of the height limit, 1000x1000 and 768x1024, must both stay.
INSTANTIATE_TEST_SUITE_P(
    Frames, DeviceTable,
    ::testing::Values(FrameCase{2048, 1536, false, false, 0, 0},  // tablet
                      FrameCase{1280, 720, false, false, 0, 0},   // unlisted landscape phone
                      FrameCase{800, 480, false, false, 0, 0},
                      FrameCase{960, 640, true, false, 0, 0},
                      FrameCase{1136, 640, false, true, 44, 0},  // wide landscape
                      FrameCase{2208, 1242, false, true, 44, 0},
                      FrameCase{640, 1136, false, true, 0, 44},  // tall portrait
                      FrameCase{320, 480, true, false, 0, 0},
                      FrameCase{480, 800, true, false, 0, 0},     // portrait catch-all
                      FrameCase{1000, 1000, true, false, 0, 0},   // square counts as portrait
                      FrameCase{768, 1024, false, false, 0, 0},   // portrait tablet: over 1000 high
                      FrameCase{800, 1280, false, false, 0, 0}),  // large portrait: nothing
    testing_support::PrintedName());

// The tablet class has every flag off and both insets at 0, yet applying it second leaves
// isIphone5 true and I5_Width at 44. Code that needs a fresh class must call resetGlobals first.
TEST(DeviceFlags, AreOnlyEverSetNeverCleared) {
  resetGlobals();
  applyDeviceClass(classifyDevice(1136, 640));
  applyDeviceClass(classifyDevice(2048, 1536));
  EXPECT_TRUE(isIphone5);
  EXPECT_EQ(I5_Width, 44);
  resetGlobals();
}

struct LanguageCase {
  std::string code;
  int id;
};

// The quotes keep the empty code and the leading blank of " hr" visible in a failure message.
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << '"' << c.code << '"';
}

class LanguageTable : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTable, MapsDeviceCode) {
  EXPECT_EQ(languageIdForCode(GetParam().code), GetParam().id);
}

// 13 is both English and the fallback, so a row expecting 13 for another code means that no entry
// matched.
INSTANTIATE_TEST_SUITE_P(Codes, LanguageTable,
                         ::testing::Values(LanguageCase{"ad", 0}, LanguageCase{"de", 10},
                                           LanguageCase{"en", 13}, LanguageCase{"fr", 19},
                                           LanguageCase{"zh", 54},
                                           LanguageCase{"xx", 13},  // unknown
                                           LanguageCase{"", 13},    // the Java query failed
                                           LanguageCase{"FR", 13},  // case-sensitive
                                           // The blank-prefixed entries match no device code.
                                           LanguageCase{"hr", 13}, LanguageCase{"lv", 13},
                                           LanguageCase{"th", 13}, LanguageCase{" hr", 22}),
                         testing_support::PrintedName());

}  // namespace
}  // namespace zeffolo
