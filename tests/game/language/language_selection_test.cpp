// The language popup as a parent meets it: opened with L on the title
// screen, scrolled, a row chosen (stored, the title starts again, the next
// launch speaks it) or the popup closed (nothing stored); the data file
// short or broken; the Back key of both menus; and pictures of the list.
#include "game/language/language_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../menus/menus_fixture.h"
#include "engine/base/files.h"
#include "engine/render/sdl_renderer.h"
#include "engine/scene/label.h"
#include "game/app/parent_keys.h"
#include "game/core/globals.h"
#include "game/core/settings.h"
#include "game/core/settings_keys.h"
#include "game/core/voice_pack.h"

namespace zeffolo::menus_test {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// The play button's centre. Its press plays "particle 1.mp3", so the tests tap here to learn
// whether the title takes touches: a count of 0 means the popup covers it, 1 means it answers
// again.
constexpr Vec2 kPlay{515, 132};

class LanguagePopupTest : public MenusTest {
 protected:
  // The title screen with its intro over, and the popup opened as L does.
  std::shared_ptr<LanguageSelection> openPopup() {
    // Kept in a member so that a test can later ask whether the same title still runs. Failures
    // come back as a null pointer, since an ASSERT can only be used in a function that returns
    // void; each caller asserts the result instead.
    main_ = openMainScreen();
    if (!main_) return nullptr;
    // The title's touches come on at 4.5 s. Before that the call below returns false and no popup
    // is made.
    advanceToScreenTime(5.0);
    if (!openLanguagePopupOnMainScreen()) return nullptr;
    advanceFrames(1);
    // The global is a weak pointer: it finds the popup but does not keep it alive. The tests that
    // hold the returned pointer can still question the popup after it has left the scene.
    return std::dynamic_pointer_cast<LanguageSelection>(language.lock());
  }

  // Looks a row up by its tag, the base plus the index, and not by its place in the cell list.
  // Gives null when the data has no such row, so a caller that dereferences the result at once
  // relies on the row being there.
  engine::Node* row(const LanguageSelection& popup, int index) {
    for (const auto& cell : popup.scrollView()->getAllCells())
      if (cell->tag() == LanguageSelection::kRowTagBase + index) return cell.get();
    return nullptr;
  }

  // The middle of a row's box on the screen.
  Vec2 onScreen(engine::Node& node) {
    // Half the content size is the middle in the node's own coordinates. The conversion then adds
    // the scroll offset and any shift of the layers above, so the point has to be taken after
    // scrolling, not before.
    const engine::Size s = node.contentSize();
    return node.convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
  }

  // The scroll event wants window coordinates, hence the conversion from design units. Negative
  // notches move towards the end of the list. The frame afterwards lets the queued event take
  // effect before the caller measures anything.
  void wheel(Vec2 at, float notches) {
    director().queueMouseScroll(director().designToWindow(at), Vec2(0, notches));
    advanceFrames(1);
  }

  // The stored file as text: what a new process would read back.
  std::string storedText() const {
    // Reads the file and not the settings in memory, so a value that was set but never flushed is
    // not found. A missing file gives an empty string, which the "nothing stored" checks accept as
    // well.
    std::ifstream in(dataFolder() / "settings.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::shared_ptr<Main_Screen> main_;
};

TEST_F(LanguagePopupTest, LOpensItOnlyOnceTheTitleTakesTouches) {
  auto main = openMainScreen();
  ASSERT_NE(main, nullptr);
  // Still inside the intro: the request is refused outright and not kept for later, as the expired
  // pointer shows.
  advanceToScreenTime(3.0);
  EXPECT_FALSE(openLanguagePopupOnMainScreen());
  EXPECT_TRUE(language.expired());
  advanceToScreenTime(5.0);
  ASSERT_TRUE(openLanguagePopupOnMainScreen());
  auto popup = std::dynamic_pointer_cast<LanguageSelection>(language.lock());
  ASSERT_NE(popup, nullptr);
  // The popup is a child of the title layer, so it shares that layer's shift and leaves the scene
  // together with it.
  EXPECT_EQ(popup->parent(), main.get());
  EXPECT_EQ(popup->localZOrder(), LanguageSelection::kMainZOrder);
  EXPECT_TRUE(isMultiLanguagePopupOpen);
  EXPECT_EQ(popup->scrollView()->getAllCells().size(), 55u);
  EXPECT_FALSE(openLanguagePopupOnMainScreen());  // one at a time

  // The title's own buttons rest under it.
  const double before = now();
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(countEffect("particle 1.mp3", before), 0);
}

TEST_F(LanguagePopupTest, EachRowShowsItsFlagCodeAndNameInAFontThatDrawsIt) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const auto rows = readLanguageRows(LanguageSelection::kDataFile);
  ASSERT_EQ(rows.size(), 55u);
  for (int i : {0, 13, 26, 54}) {
    SCOPED_TRACE(i);
    engine::Node* box = row(*popup, i);
    ASSERT_NE(box, nullptr);
    // The language in use stands out in gold, every other row is blue.
    EXPECT_EQ(box->color(), i == LanguageID ? (engine::Color3B{255, 200, 50})
                                            : (engine::Color3B{27, 181, 247}));
    std::vector<const engine::Label*> labels;
    for (const auto& child : box->children())
      if (auto* l = dynamic_cast<const engine::Label*>(child.get())) labels.push_back(l);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0]->string(),
              LanguageSelection::displayCode(rows[static_cast<std::size_t>(i)].code));
    EXPECT_EQ(labels[1]->string(), rows[static_cast<std::size_t>(i)].name);
    EXPECT_GT(labels[1]->contentSize().width, 0.0f) << "the name draws nothing";
    // and the flag, and the speaker of a language with its own voices, or
    // "EN" where its numbers are spoken in English
    EXPECT_EQ(box->childCount(), 4u);
    const bool own = hasVoicePack(i);
    EXPECT_EQ(box->childByTag(LanguageSelection::kVoiceMarkTag) != nullptr, own);
    const auto english = std::dynamic_pointer_cast<engine::Label>(
        box->childByTag(LanguageSelection::kEnglishVoicesTag));
    EXPECT_EQ(english != nullptr, !own);
    if (english) {
      EXPECT_EQ(english->string(), "EN");
    }
  }
  // "ad" (row 0) speaks English numbers: Catalan's voices misread some.
  EXPECT_FALSE(hasVoicePack(0));
  // Every name has a font that is shipped.
  for (const auto& r : rows) {
    const std::string font = fontForLanguageName(r.name);
    EXPECT_TRUE(font == "Arial" || engine::Files::shared().exists(font)) << r.name << " " << font;
  }
}

TEST_F(LanguagePopupTest, RowsShowRealTagsAndMarkTheLanguageInUse) {
  // Stored codes stay as they are; the list shows real tags, no blanks.
  const std::pair<const char*, const char*> shown[] = {
      {"ad", "ca-AD"}, {"em", "en-GB"}, {"px", "pt-BR"}, {" hr", "hr"}, {" th", "th"}, {"de", "de"}};
  for (auto [stored, tag] : shown) EXPECT_EQ(LanguageSelection::displayCode(stored), tag);
  main_ = openMainScreen();
  ASSERT_NE(main_, nullptr);
  LanguageID = 19;  // French, as if chosen before
  advanceToScreenTime(5.0);
  ASSERT_TRUE(openLanguagePopupOnMainScreen());
  advanceFrames(1);
  auto popup = std::dynamic_pointer_cast<LanguageSelection>(language.lock());
  ASSERT_NE(popup, nullptr);
  int gold = 0;
  for (int i = 0; i < LanguageSelection::kLanguageRows; ++i) {
    engine::Node* box = row(*popup, i);
    ASSERT_NE(box, nullptr);
    if (box->color() == engine::Color3B{255, 200, 50}) {
      ++gold;
      EXPECT_EQ(i, 19);
    }
  }
  EXPECT_EQ(gold, 1);
}

TEST_F(LanguagePopupTest, ChoosingARowStoresItAndStartsTheTitleAgain) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  // Twenty rows down with the wheel, then a tap on row 21.
  wheel(Vec2(512, 384), -46.0f);
  engine::Node* box = row(*popup, 21);
  ASSERT_NE(box, nullptr);
  const Vec2 at = onScreen(*box);
  // The view spans y 100 to 668 on the screen. These tighter bounds make sure the row has been
  // scrolled well inside it, since a tap on a clipped row would prove nothing.
  ASSERT_GT(at.y, 150.0f);
  ASSERT_LT(at.y, 620.0f);
  // Position in the event list before the tap, so that Java calls made while the popup opened do
  // not count as results of the choice.
  const std::size_t fromEvent = events().size();
  const double before = now();
  // Press and lift get one frame each and no more time passes, so the checks below see the game
  // right after the choice, while the popup's flag is still up.
  loop().queueTouchBegan(3, at);
  advanceFrames(1);
  loop().queueTouchEnded(3, at);
  advanceFrames(1);

  // The choice has to arrive in three places: the running game's global, the settings in memory
  // and, further down, the file.
  EXPECT_EQ(LanguageID, 21);
  EXPECT_TRUE(settings::read(keys::IsLocalAppLanguage));
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 21);
  // Flushed: the file on disk holds both.
  const std::string stored = storedText();
  EXPECT_NE(stored.find("IsLocalAppLanguage"), std::string::npos) << stored;
  EXPECT_NE(stored.find("MyMultiLanguageID"), std::string::npos) << stored;
  EXPECT_TRUE(anyJavaCall("call_multilang", fromEvent));
  EXPECT_TRUE(anyJavaCall("showMore", fromEvent));
  EXPECT_EQ(countEffect("Other button.mp3", before), 1);
  // The logged number carries the row: choosing 21 logs 10021.
  EXPECT_TRUE(logged("scrollTouchHandler 10021"));

  // A new title screen, without a fade; the popup has gone with the old one.
  auto fresh = runningLayer<Main_Screen>();
  ASSERT_NE(fresh, nullptr);
  // The old title is still held by the fixture, so the new one cannot have been given its address
  // and the comparison is reliable.
  EXPECT_NE(fresh, main_);
  EXPECT_EQ(transition(), nullptr);
  advanceFrames(1);
  EXPECT_EQ(popup->parent(), nullptr);
  // The flag stays up until the new screen clears it.
  EXPECT_TRUE(isMultiLanguagePopupOpen);
  advance(1.1);
  EXPECT_FALSE(isMultiLanguagePopupOpen);
}

TEST_F(LanguagePopupTest, TheFirstRowStoresIndexZeroAndTheNextLaunchTakesIt) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const Vec2 at = onScreen(*row(*popup, 0));
  tap(at.x, at.y);
  EXPECT_TRUE(settings::read(keys::IsLocalAppLanguage));
  // Row 0 is a real choice, which is why the separate flag is checked beside the index.
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 0);

  relaunch();
  // Without a stored choice the device's language would give 13, so a 13 here would mean that
  // index 0 was taken for "nothing chosen".
  EXPECT_EQ(LanguageID, 0);
}

TEST_F(LanguagePopupTest, TheNextLaunchTakesAStoredLanguageOverTheDevices) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const Vec2 at = onScreen(*row(*popup, 3));
  tap(at.x, at.y);
  // Asserted before the relaunch, so that a failure to store is not mistaken for a failure to read
  // back.
  ASSERT_EQ(settings::read(keys::MyMultiLanguageID), 3);
  relaunch();
  EXPECT_EQ(LanguageID, 3);  // the device (no Java side) would give 13
}

TEST_F(LanguagePopupTest, ADragOverARowOnlyScrolls) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const Vec2 at = onScreen(*row(*popup, 2));
  loop().queueTouchBegan(4, at);
  advanceFrames(1);
  // Twelve units upward are enough to turn the press into a scroll, so the lift that follows must
  // not choose the row.
  loop().queueTouchMoved(4, at + Vec2(0, 12));
  advanceFrames(1);
  loop().queueTouchEnded(4, at + Vec2(0, 12));
  advanceFrames(1);
  EXPECT_FALSE(settings::read(keys::IsLocalAppLanguage));
  EXPECT_EQ(runningLayer<Main_Screen>(), main_);
  // Dragging up moves the list towards its end, which is a growing offset starting from 0.
  EXPECT_GT(popup->scrollView()->getContentOffset().y, 0.0f);
}

TEST_F(LanguagePopupTest, ClosingStoresNothingAndTakesNoTapsWhileItShrinks) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const std::size_t fromEvent = events().size();
  // A position is relative to the parent. It serves as a tap point here because the layer is not
  // shifted on this screen size; on a wide phone it would be 44 units off.
  const Vec2 close = popup->closeButton()->position();
  tap(close.x, close.y);
  // Closing has two stages. The closing state and the flag change with the tap, while the node
  // stays in the scene until the shrink is over and only then loses its parent.
  EXPECT_TRUE(popup->isClosing());
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  EXPECT_TRUE(anyJavaCall("showMore", fromEvent));
  // A row tapped during the 0.4 s shrink chooses nothing.
  const Vec2 at = onScreen(*row(*popup, 1));
  tap(at.x, at.y);
  advance(0.5);
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_TRUE(anyJavaCall("mainScreenTrue", fromEvent));
  EXPECT_EQ(runningLayer<Main_Screen>(), main_);
  EXPECT_FALSE(settings::read(keys::IsLocalAppLanguage));
  // The file is searched as well as the settings, so a value that reached the disk by another way
  // would also show.
  EXPECT_EQ(storedText().find("IsLocalAppLanguage"), std::string::npos);
  EXPECT_EQ(storedText().find("MyMultiLanguageID"), std::string::npos);
  // The title answers again.
  const double before = now();
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(countEffect("particle 1.mp3", before), 1);
}

TEST_F(LanguagePopupTest, BackOnTheTitleTakesThePopupAwayInsteadOfTheExitOffer) {
  settings::store(keys::GrownUpGate, false);  // the offer itself, not its gate
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  const std::size_t fromEvent = events().size();
  back();
  EXPECT_EQ(popup->parent(), nullptr);
  // The test itself still holds the popup, so the pointer can only have expired because Back
  // cleared it, not because the object was destroyed.
  EXPECT_TRUE(language.expired());
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  // "getInstance" is the call that makes the exit offer. The same starting index serves the check
  // after the second Back, so a call found there must come from that second press.
  EXPECT_FALSE(anyJavaCall("getInstance", fromEvent));
  EXPECT_EQ(runningLayer<Main_Screen>(), main_);
  // A second Back is the exit offer again.
  back();
  EXPECT_TRUE(anyJavaCall("getInstance", fromEvent));
}

TEST_F(LanguagePopupTest, FromTheLevelScreenBackRemovesItAndAChoiceLeadsToTheTitle) {
  auto level = openLevelScreen();
  ASSERT_NE(level, nullptr);
  // The level screen's touches and Back key work by 4.0 s; at 3.0 s both are still ignored.
  advanceToScreenTime(4.0);
  level->openLanguagePopup();
  auto popup = std::dynamic_pointer_cast<LanguageSelection>(lvl_language.lock());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->localZOrder(), LanguageSelection::kLevelZOrder);
  back();
  EXPECT_EQ(popup->parent(), nullptr);
  EXPECT_FALSE(isMultiLanguagePopupOpen);
  EXPECT_EQ(runningLayer<Level_Screen>(), level);

  // Opening again right after Back shows that removing the first popup also lifted the rule of one
  // at a time.
  level->openLanguagePopup();
  popup = std::dynamic_pointer_cast<LanguageSelection>(lvl_language.lock());
  ASSERT_NE(popup, nullptr);
  advanceFrames(1);
  const Vec2 at = onScreen(*row(*popup, 4));
  tap(at.x, at.y);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 4);
}

TEST_F(LanguagePopupTest, OnAWidePhoneTheRowsAreHitWhereTheyAreDrawn) {
  main_ = openMainScreen(1136, 640);  // the title sits 44 to the right
  ASSERT_NE(main_, nullptr);
  ASSERT_TRUE(isIphone5);
  advanceToScreenTime(5.0);
  ASSERT_TRUE(openLanguagePopupOnMainScreen());
  auto popup = std::dynamic_pointer_cast<LanguageSelection>(language.lock());
  ASSERT_NE(popup, nullptr);
  advanceFrames(1);
  const Vec2 at = onScreen(*row(*popup, 2));
  // The row's middle is 512 inside the layer and the layer sits 44 to the right, so it is drawn at
  // 556.
  EXPECT_NEAR(at.x, 512.0f + 44.0f, 1.0f);
  tap(at.x, at.y);
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 2);
}

// Data files beside this test, put ahead of the shipped one.
class LanguageDataTest : public LanguagePopupTest {
 protected:
  // Writes the text as the language file in a folder named after the running test and puts that
  // folder first in the search order. A second call in one test overwrites the file; the folder is
  // then listed twice, which changes nothing about which file is found.
  void useDataFile(const std::string& text) {
    folder_ = fs::temp_directory_path() /
              ("zeffolo_lang_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // anything looks for the file.
    std::ofstream(folder_ / "LanguageName.plist") << text;
    auto paths = engine::Files::shared().searchPaths();
    paths.insert(paths.begin(), folder_.string());
    engine::Files::shared().setSearchPaths(paths);
  }
  void TearDown() override {
    LanguagePopupTest::TearDown();
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing. The folder is empty when the
    // test never wrote a file.
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  // Entries carry their own index, so a test can tell from "Name 39" which row it was given. No
  // names with the list present and no list at all are different inputs: the first writes an empty
  // array, the second leaves the key out.
  static std::string plist(int names, int codes, bool withNames = true) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>LanguageCode</key><array>";
    for (int i = 0; i < codes; ++i) s += "<string>c" + std::to_string(i) + "</string>";
    s += "</array>";
    if (withNames) {
      s += "<key>Name</key><array>";
      for (int i = 0; i < names; ++i) s += "<string>Name " + std::to_string(i) + "</string>";
      s += "</array>";
    }
    return s + "</dict></plist>\n";
  }

  fs::path folder_;
};

TEST_F(LanguageDataTest, ShortFilesShowTheRowsBothListsHave) {
  struct Case {
    int names;
    int codes;
    std::size_t rows;
  };
  // The result is the smallest of names, codes and 55: 40 and 55 give 40, 55 and 12 give 12, 70
  // and 70 stop at 55.
  for (Case c :
       {Case{40, 40, 40}, Case{40, 55, 40}, Case{55, 12, 12}, Case{70, 70, 55}, Case{0, 55, 0}}) {
    SCOPED_TRACE(std::to_string(c.names) + " names, " + std::to_string(c.codes) + " codes");
    useDataFile(plist(c.names, c.codes));
    const auto rows = readLanguageRows(LanguageSelection::kDataFile);
    EXPECT_EQ(rows.size(), c.rows);
    // With no rows there is no last element to read, and the unsigned count minus one would wrap
    // around.
    if (!rows.empty()) {
      // Checks which rows were kept, not just how many: of 70 names the last one left must be
      // "Name 54", so the surplus is cut from the end.
      EXPECT_EQ(rows.back().name, "Name " + std::to_string(c.rows - 1));
      EXPECT_EQ(rows.back().code, "c" + std::to_string(c.rows - 1));
    }
  }
}

TEST_F(LanguageDataTest, AFortyRowFileGivesFortyRowsThatScrollToTheLast) {
  // Has to come before the popup opens, as the rows are built from the file at that point.
  useDataFile(plist(40, 40));
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->scrollView()->getAllCells().size(), 40u);
  // Far more notches than the list is long; the offset has to stop at the maximum and not run past
  // it.
  wheel(Vec2(512, 384), -1000.0f);
  engine::VEScrollView& view = *popup->scrollView();
  EXPECT_FLOAT_EQ(view.getContentOffset().y, view.maxScroll());
  const Vec2 at = onScreen(*row(*popup, 39));
  tap(at.x, at.y);
  EXPECT_EQ(settings::read(keys::MyMultiLanguageID), 39);
}

TEST_F(LanguageDataTest, AMissingListOrFileGivesAnEmptyPopupThatStillCloses) {
  for (bool fileThere : {true, false}) {
    SCOPED_TRACE(fileThere ? "no Name list" : "no file");
    if (fileThere) {
      useDataFile(plist(0, 55, /*withNames=*/false));
    } else {
      // Replaces the whole search order with the bare temporary folder. The file written in the
      // first pass lies one folder deeper and is not found.
      engine::Files::shared().setSearchPaths({fs::temp_directory_path().string()});
    }
    const auto rows = readLanguageRows(LanguageSelection::kDataFile);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(logged(fileThere ? "has no \"Name\" list" : "LanguageName.plist"));
  }
  // The loop ended with the temporary folder as the only search path. The shipped assets come back
  // first, then the file without names goes ahead of them.
  testing_support::useShippedAssets();
  useDataFile(plist(0, 55, false));
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->scrollView()->getAllCells().empty());
  // Scrolling and tapping an empty list must neither fail nor store a choice.
  wheel(Vec2(512, 384), -3.0f);
  tap(512, 384);
  EXPECT_FALSE(settings::read(keys::IsLocalAppLanguage));
  back();
  EXPECT_EQ(popup->parent(), nullptr);
}

// The list drawn: <build>/shots/language/ holds the top, the middle and the
// end for a person to look at; a few pixels say the rows are there.
TEST_F(LanguagePopupTest, PicturesOfTheListAtTheTopTheMiddleAndTheEnd) {
  auto popup = openPopup();
  ASSERT_NE(popup, nullptr);
  // The picture has as many pixels as the scene has design units, so a scene position can be used
  // as a pixel position once y is turned over.
  auto renderer = engine::SdlRenderer::createSoftware(1024, 768, engine::Size(1024, 768));
  ASSERT_TRUE(renderer);
  const fs::path folder = fs::path(ZEFFOLO_BINARY_DIR) / "shots" / "language";
  fs::create_directories(folder);
  auto shot = [&](const std::string& name) {
    renderer->beginFrame(engine::Color4B{0, 0, 0, 255});
    director().drawScene(*renderer);
    renderer->endFrame();
    engine::Image image = renderer->readPixels();
    image.savePng((folder / name).string());
    return image;
  };
  engine::VEScrollView& view = *popup->scrollView();
  const float m = view.maxScroll();
  // A list that did not scroll would make all three stops the same picture.
  ASSERT_GT(m, 0.0f);
  struct Stop {
    const char* file;
    float offset;
    int visibleRow;
  };
  for (Stop s : {Stop{"top.png", 0.0f, 0}, Stop{"middle.png", m / 2, 27}, Stop{"end.png", m, 54}}) {
    SCOPED_TRACE(s.file);
    view.setContentOffset(Vec2(0, s.offset));
    advanceFrames(1);
    const engine::Image image = shot(s.file);
    const Vec2 at = onScreen(*row(*popup, s.visibleRow));
    EXPECT_GT(at.y, 384.0f - 284.0f);
    EXPECT_LT(at.y, 384.0f + 284.0f);
    // The row's tint shows just inside its right end, beside its name.
    const engine::Color4B c =
        image.pixel(static_cast<int>(at.x + 250.0f), static_cast<int>(767.0f - at.y));
    EXPECT_NEAR(c.r, 27, 30);
    EXPECT_NEAR(c.g, 181, 30);
    EXPECT_NEAR(c.b, 247, 30);
    // Outside the view's bottom edge the list is clipped: no row tint.
    const engine::Color4B below = image.pixel(512, 767 - 90);
    // The sample lies at scene y 90, ten units under the view's bottom edge at 100. All three
    // channels have to be close to the tint for it to count as a row showing through.
    EXPECT_FALSE(std::abs(below.r - 27) < 8 && std::abs(below.g - 181) < 8 &&
                 std::abs(below.b - 247) < 8);
  }
}

}  // namespace
}  // namespace zeffolo::menus_test
