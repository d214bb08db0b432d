// A share on the desktop, where no share sheet comes: the picture's place
// is said on the screen, not only in the log, and the notice goes by itself.
#include <gtest/gtest.h>

#include "../menus/menus_fixture.h"
#include "engine/scene/label.h"
#include "game/overlays/notice.h"
#include "game/platform/demo_class.h"

namespace zeffolo {
namespace {

class ShareNotice : public menus_test::MenusTest {};

TEST_F(ShareNotice, SaysPictureSavedOnScreenAndWhere) {
  ASSERT_NE(openMainScreen(), nullptr);
  demoClass::Open_Share_Sheet();
  auto notice = Notice::current();
  ASSERT_NE(notice, nullptr);
  std::vector<std::string> lines;
  for (const auto& child : notice->children())
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
      lines.push_back(label->string());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Picture saved");
  EXPECT_EQ(lines[1], (dataFolder() / "Image_Save.png").string());
  advance(static_cast<double>(Notice::kShownSeconds + Notice::kFadeSeconds) + 0.1);
  EXPECT_EQ(Notice::current(), nullptr);
}

}  // namespace
}  // namespace zeffolo
