// The headless host's script reader: what a hand-written script line may
// hold, and what is refused before anything runs.
#include "desktop/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include "support/case_name.h"

namespace zeffolo::desktop {
namespace {

struct Case {
  const char* line;
  bool accepted;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class ScriptLine : public ::testing::TestWithParam<Case> {};

// A time or a gesture length far past any real run would turn into a frame
// number beyond 64 bits, or one queued move per frame until memory runs out.
TEST_P(ScriptLine, IsAcceptedOnlyWithinARealRun) {
  const Case& c = GetParam();
  ParsedScript script = parseScript(std::string(c.line) + "\n");
  EXPECT_EQ(script.errors.empty(), c.accepted) << c.line;
  EXPECT_EQ(script.steps.size(), c.accepted ? 1u : 0u) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Script, ScriptLine,
    ::testing::Values(
        Case{"at 5.0 tap 515 132", true}, Case{"at 86400 back", true},
        Case{"at 14 drag 400 373 480 373 0.5", true}, Case{"at 1e300 tap 515 132", false},
        Case{"at 1e20 back", false}, Case{"at 100000 shot late.png", false},
        Case{"at 1 drag 0 0 10 10 1e12", false}, Case{"at 1 drag 0 0 10 10 100000", false},
        Case{"at -1 back", false}, Case{"at 1 drag 0 0 10 10 -0.5", false},
        Case{"at 7 key l", true}, Case{"at 7 key q", false}, Case{"at 7 key", false},
        Case{"at 8 wheel 512 384 -3", true}, Case{"at 8 wheel 512 384 2.5", true},
        Case{"at 8 wheel 512 384", false}, Case{"at 8 wheel 512 384 1e9", false},
        Case{"at 8 wheel 512 384 nan", false}, Case{"at 1 shot main_2-b.png", true},
        Case{"at 1 shot bell\a.png", false}, Case{"at 1 shot esc\x1b[2J.png", false},
        Case{"at 1 shot del\x7f.png", false}, Case{"at 1 shot caf\xc3\xa9.png", false}),
    testing_support::PrintedName());

// A script of a million steps would hold the run for hours: refused at the
// first line past the cap, with its number.
TEST(Script, TooManyStepsAreRefusedAtTheLineThatPassesTheCap) {
  std::string text = "# header\n";
  for (std::size_t i = 0; i <= kMostSteps; ++i) text += "at 1 back\n";
  ParsedScript script = parseScript(text);
  ASSERT_EQ(script.errors.size(), 1u);
  EXPECT_EQ(script.errors[0].rfind("line " + std::to_string(kMostSteps + 2) + ": more than ", 0),
            0u)
      << script.errors[0];
  EXPECT_EQ(script.steps.size(), kMostSteps);
}

}  // namespace
}  // namespace zeffolo::desktop
