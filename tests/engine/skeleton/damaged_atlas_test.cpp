// An atlas cut short or damaged names itself: in its own error when what
// is left cannot be right (a region without its place, one off its page),
// and in the skeleton's error when the cut took whole regions with it.
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"
#include "skeleton_test_support.h"

using namespace engine;
using namespace skeleton_test;

namespace {

struct Damage {
  const char* label;
  std::size_t keep;        // characters of chain.atlas kept (0: all)
  const char* replace;     // text replaced ...
  const char* with;        // ... by this
  const char* error;       // what the atlas's error says, after "cut.atlas:"
};

class DamagedAtlas : public ::testing::TestWithParam<Damage> {};

std::string damaged(const Damage& d) {
  std::string text = readFixture("chain.atlas");
  if (d.replace != nullptr) {
    const auto at = text.find(d.replace);
    EXPECT_NE(at, std::string::npos) << d.replace;
    if (at != std::string::npos) text.replace(at, std::string(d.replace).size(), d.with);
  }
  if (d.keep != 0) text.resize(std::min(text.size(), d.keep));
  return text;
}

}  // namespace

TEST_P(DamagedAtlas, NamesTheFileAndWhatIsWrong) {
  const Damage& d = GetParam();
  auto result = Atlas::parse(damaged(d), "cut.atlas");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error.rfind("cut.atlas:", 0), 0u) << result.error;
  EXPECT_NE(result.error.find(d.error), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAtlas,
    ::testing::Values(
        // Cut just after a region's name: it has no place in its page.
        Damage{"cut_after_a_region_name", 96, nullptr, nullptr, "region \"arm\" has no size"},
        // Cut in the middle of the page's size: its regions run off the page.
        Damage{"cut_page_size", 0, "size: 64, 32", "size: 6", "bad value for \"size\""},
        Damage{"page_too_small", 0, "size: 64, 32", "size: 64, 3",
               "region \"arm\" lies outside page \"chain.png\""},
        Damage{"region_off_its_page", 0, "xy: 20, 0", "xy: 60, 0",
               "region \"hand\" lies outside page \"chain.png\""}),
    [](const auto& param) { return std::string(param.param.label); });

// Cut between two regions, the atlas is whole as far as it goes: the
// skeleton that needs a lost region says which atlas lacks it.
TEST(DamagedAtlasCutBetweenRegions, TheSkeletonNamesTheAtlas) {
  std::string text = readFixture("chain.atlas");
  text.resize(text.find("hand"));
  auto atlas = Atlas::parse(text, "cut.atlas");
  ASSERT_TRUE(atlas) << atlas.error;
  auto data = SkeletonJson::parse(readFixture("chain.json"), "chain.json", atlas.value.get(), 1.0f);
  EXPECT_FALSE(data);
  EXPECT_NE(data.error.find("is not in the atlas \"cut.atlas\""), std::string::npos)
      << data.error;
}
