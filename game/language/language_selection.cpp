#include "game/language/language_selection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/actions/actions.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/particles/plist.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "game/core/design_factors.h"
#include "game/core/globals.h"
#include "game/core/navigation.h"
#include "game/core/settings.h"
#include "game/core/settings_keys.h"
#include "game/core/voice_pack.h"
#include "game/platform/demo_class.h"
#include "game/platform/google_analytics.h"

namespace zeffolo {
namespace {

using engine::Vec2;

constexpr engine::Color3B kRowTint{27, 181, 247};
// The row of the language in use stands out in gold.
constexpr engine::Color3B kCurrentRowTint{255, 200, 50};
constexpr engine::Color3B kInk{0, 0, 0};
constexpr float kTextSize = 30.0f;
constexpr float kFlagScale = 0.7f;
constexpr int kListZOrder = 20;
// Higher than the list's order, so rows that reach under the close button are drawn below it.
constexpr int kCloseZOrder = 25;
constexpr const char* kCodeFont = "Arial Bold";
constexpr const char* kNameFont = "Arial";

// The next code point of UTF-8 text at `i`, which moves past it; a broken
// byte reads as itself.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  // Without the cast a byte above 0x7F is negative where `char` is signed, and would fail each
  // lead byte test below.
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  // The mask strips the length marker from the lead byte. The Hebrew letter D7 90 starts as 0xD7 &
  // 0x1F = 0x17, and the loop makes it (0x17 << 6) | 0x10 = 0x5D0.
  char32_t cp = extra == 3 ? (b & 0x07u) : extra == 2 ? (b & 0x0Fu) : extra == 1 ? (b & 0x1Fu) : b;
  ++i;
  while (extra-- > 0 && i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // `i` stays on a byte that does not continue the sequence, so the next call reads it as a
    // fresh character.
    if ((c & 0xC0u) != 0x80u) break;
    cp = (cp << 6) | (c & 0x3Fu);
    ++i;
  }
  return cp;
}

// Both ends belong to the range. The ranges do not overlap, so the order of the table has no
// effect on the result.
struct ScriptFont {
  char32_t first;
  char32_t last;
  const char* file;
};

// Scripts that DejaVu Sans does not draw (or draws without the joining
// they need), and the shipped Noto face for each.
constexpr ScriptFont kScriptFonts[] = {
    {0x0590, 0x05FF, "NotoSansHebrew-Regular.ttf"},
    {0x0600, 0x06FF, "NotoSansArabic-Regular.ttf"},
    {0x0900, 0x097F, "NotoSansDevanagari-Regular.ttf"},
    {0x0980, 0x09FF, "NotoSansBengali-Regular.ttf"},
    {0x0A00, 0x0A7F, "NotoSansGurmukhi-Regular.ttf"},
    {0x0B80, 0x0BFF, "NotoSansTamil-Regular.ttf"},
    {0x0C00, 0x0C7F, "NotoSansTelugu-Regular.ttf"},
    {0x0C80, 0x0CFF, "NotoSansKannada-Regular.ttf"},
    {0x0E00, 0x0E7F, "NotoSansThai-Regular.ttf"},
    {0x1100, 0x11FF, "NotoSansCJK-Regular.otf"},
    {0x3000, 0x9FFF, "NotoSansCJK-Regular.otf"},
    {0xAC00, 0xD7AF, "NotoSansCJK-Regular.otf"},
};

}  // namespace

// Walks the name until a character falls in one of the listed ranges; that first hit decides for
// the whole name. Characters outside them, Latin or Cyrillic for instance, are passed over, so a
// name made of those alone, or an empty one, gets `kNameFont`.
std::string fontForLanguageName(const std::string& name) {
  std::size_t i = 0;
  while (i < name.size()) {
    const char32_t cp = nextCodePoint(name, i);
    for (const ScriptFont& f : kScriptFonts) {
      if (cp < f.first || cp > f.last) continue;
      // Without the face the row still shows, in the list's own font.
      return engine::Files::shared().exists(f.file) ? std::string(f.file) : std::string(kNameFont);
    }
  }
  return kNameFont;
}

// The index of a row in the result is its language id, so rows keep the order of the file and an
// empty text does not drop one.
std::vector<LanguageRow> readLanguageRows(const std::string& fileName) {
  const engine::PlistResult read = engine::readPlistFile(fileName);
  if (!read.ok()) {
    engine::log("LanguageSelection: %s", read.error.c_str());
    return {};
  }
  // Both references point into `read`, which has to live until the rows are copied out.
  const engine::PlistValue& names = read.value["Name"];
  const engine::PlistValue& codes = read.value["LanguageCode"];
  if (!names.isArray() || !codes.isArray()) {
    engine::log("LanguageSelection: \"%s\" has no \"%s\" list", fileName.c_str(),
                !names.isArray() ? "Name" : "LanguageCode");
    return {};
  }
  // The shortest of the three lengths keeps every index valid in both arrays: 60 names with 54
  // codes give 54 rows. A longer file is cut at `kLanguageRows` without a log line.
  const std::size_t count = std::min(
      {names.size(), codes.size(), static_cast<std::size_t>(LanguageSelection::kLanguageRows)});
  // A short list is reported but still used.
  if (count < static_cast<std::size_t>(LanguageSelection::kLanguageRows)) {
    engine::log("LanguageSelection: \"%s\" holds %d languages", fileName.c_str(),
                static_cast<int>(count));
  }
  std::vector<LanguageRow> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    rows.push_back(LanguageRow{codes[i].asString(), names[i].asString()});
  return rows;
}

std::shared_ptr<LanguageSelection> LanguageSelection::create() {
  return engine::makeNode<LanguageSelection>();
}

bool LanguageSelection::init() {
  if (!engine::Layer::init()) return false;
  setName("LanguageSelection");
  setTouchEnabled(true);
  // `Level_Screen` reads this flag: while it is set, its buttons and balloons ignore touches and
  // its Back key removes the popup instead of leaving.
  isMultiLanguagePopupOpen = true;

  const DesignFactors f = designFactors();
  const engine::Size window = engine::Director::shared().designSize();
  const bool landscape = window.width > window.height;
  const Vec2 centre(window.width / 2.0f, window.height / 2.0f);

  background_ = engine::Sprite::create("Complete_PopupBg.png");
  if (background_) {
    background_->setPosition(centre);
    background_->setScale(f.fx, f.fy);
    background_->setTag(kBackgroundTag);
    addChild(background_);
    if (auto box = engine::Sprite::create("PopUp_Box.png")) {
      // The box is a child of the background, so it is centred by the picture's unscaled size and
      // takes its scale from the parent.
      const engine::Size bg = background_->contentSize();
      box->setPosition(bg.width / 2.0f, bg.height / 2.0f);
      box->setRotation(90.0f);
      background_->addChild(box);
    }
  }

  closeButton_ = engine::Sprite::create("PopUp_Close.png");
  if (closeButton_) {
    closeButton_->setScale(f.fm);
    closeButton_->setTag(kCloseTag);
    closeButton_->setPosition(landscape ? Vec2(850.0f, 680.0f) : Vec2(700.0f, 800.0f));
    addChild(closeButton_, kCloseZOrder);
  }

  scrollView_ = engine::VEScrollView::create();
  // The handlers use `scrollView_` without a null check, so a popup without it must not come into
  // being. A missing background or close button picture is tolerated.
  if (!scrollView_) return false;
  scrollView_->setPosition(centre);
  // What remains of the window's height after a scaled margin: a 1024 by 768 window with factors
  // of 1 gives a list of 600 by 568.
  scrollView_->setViewSize(landscape ? engine::Size(600.0f * f.fx, window.height - 200.0f * f.fy)
                                     : engine::Size(600.0f * f.fx, window.height - 500.0f * f.fy));
  scrollView_->setScrollType(engine::VEScrollView::kVertical);
  // The view belongs to this popup and goes with it, so `this` outlives
  // every call of the listener.
  scrollView_->setListener([this](engine::Node* row) { scrollTouchHandler(row); });
  addRows();
  addChild(scrollView_, kListZOrder);

  GoogleAnalytics::reportScreen(*this, kScreenName);
  return true;
}

// The tag a row shows for its stored code. The stored codes are kept as they
// are (the rows and the device's codes follow them), but a few were made up
// for variants and three carry a blank: the list shows the real tags.
std::string LanguageSelection::displayCode(std::string_view stored) {
  while (!stored.empty() && stored.front() == ' ') stored.remove_prefix(1);
  while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
  if (stored == "ad") return "ca-AD";
  if (stored == "em") return "en-GB";
  if (stored == "px") return "pt-BR";
  return std::string(stored);
}

void LanguageSelection::addRows() {
  const DesignFactors f = designFactors();
  const std::vector<LanguageRow> rows = readLanguageRows(kDataFile);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto box = engine::Sprite::create("RoundBox.png");
    if (!box) continue;
    box->setScale(f.fx, f.fy);
    box->setColor(static_cast<int>(i) == LanguageID ? kCurrentRowTint : kRowTint);
    box->setTag(kRowTagBase + static_cast<int>(i));
    scrollView_->addCell(box);

    const engine::Size own = box->contentSize();
    const float middle = own.height / 2.0f;
    char flagFile[32];
    std::snprintf(flagFile, sizeof flagFile, "FlagNo_%d.png", static_cast<int>(i) + 1);
    if (auto flag = engine::Sprite::create(flagFile)) {
      flag->setPosition(own.width / 7.5f, middle);
      flag->setScale(kFlagScale);
      box->addChild(flag);
    }
    const std::string shown = displayCode(rows[i].code);
    if (auto code = engine::Label::create(shown, kCodeFont, kTextSize)) {
      code->setPosition(own.width / 3.8f, middle);
      // A region tag is longer: it keeps to the room of a two-letter one.
      if (shown.size() > 2) code->setScale(0.62f);
      code->setColor(kInk);
      box->addChild(code);
    }
    if (auto name =
            engine::Label::create(rows[i].name, fontForLanguageName(rows[i].name), kTextSize)) {
      name->setPosition(own.width / 1.8f, middle);
      name->setColor(kInk);
      box->addChild(name);
    }
    // A small speaker at the row's end: this language's numbers are spoken in it.
    if (hasVoicePack(static_cast<int>(i))) {
      if (auto mark = engine::Sprite::create(kVoiceMarkFile)) {
        const float side = std::max(mark->contentSize().height, mark->contentSize().width);
        if (side > 0.0f) mark->setScale(own.height * kVoiceMarkShare / side);
        mark->setPosition(own.width * 0.87f, middle);
        mark->setTag(kVoiceMarkTag);
        box->addChild(mark);
      }
    } else if (auto english = engine::Label::create(kEnglishVoicesText, kCodeFont, kTextSize * 0.7f)) {
      english->setPosition(own.width * 0.87f, middle);
      english->setColor(kInk);
      english->setTag(kEnglishVoicesTag);
      box->addChild(english);
    }
  }
}

void LanguageSelection::scrollTouchHandler(engine::Node* row) {
  if (row == nullptr || chosen_ || closing_) return;
  const int tag = row->tag();
  engine::logDebug("scrollTouchHandler %d\n", tag);
  const int index = tag - kRowTagBase;
  if (index < 0 || index >= kLanguageRows) return;
  chosen_ = true;
  LanguageID = index;
  settings::store(keys::IsLocalAppLanguage, true);
  settings::store(keys::MyMultiLanguageID, index);
  demoClass::QELPromotion_ShowMoreButton();
  demoClass::My_LanguageCodeIs(LanguageID);

  // This runs inside the list's own touch handler: the popup leaves the
  // screen at the start of the next frame, once that touch is delivered.
  // Until then it is out of sight and answers nothing.
  setVisible(false);
  setTouchEnabled(false);
  scrollView_->setScrollEnabled(false);
  std::weak_ptr<engine::Node> self = weak_from_this();
  engine::Director::shared().post([self] {
    if (auto popup = self.lock()) popup->removeFromParent();
  });
  engine::audio().playEffect(kButtonSound);
  // Whichever menu opened the popup, the main screen starts again at once.
  if (auto main = makeScreen(Screen::Main)) {
    engine::Director::shared().replaceScene(main);
  } else {
    engine::log("LanguageSelection: no main screen to start");
  }
}

// Runs when the close timer fires. `isMainScreen` tells which menu lies underneath, as
// `Level_Screen` sets it to false. The removal comes last because it may release the last owner of
// this object.
void LanguageSelection::removeParent() {
  if (isMainScreen) demoClass::QELPromotion_ShowHomeScreenPopup(true);
  demoClass::QELPromotion_ShowMoreButton();
  removeFromParent();
}

void LanguageSelection::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
}

void LanguageSelection::onTouchesMoved(const std::vector<engine::Touch>& touches) {
  if (!touches.empty()) touchPoint_ = convertToNodeSpace(touches.front().location);
}

// Closing acts on release, at the place where the finger is lifted, so sliding off the button
// cancels it. The point is converted to the popup's space, the one the button's bounding box is
// in.
void LanguageSelection::onTouchesEnded(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || closing_ || chosen_) return;
  touchPoint_ = convertToNodeSpace(touches.front().location);
  if (!closeButton_ || !closeButton_->boundingBox().containsPoint(touchPoint_)) return;
  // Set before anything else, so that neither another release nor a row tap is acted on during the
  // animation.
  closing_ = true;
  demoClass::QELPromotion_ShowMoreButton();
  // From here the screen underneath answers touches again, while the popup is still shrinking.
  isMultiLanguagePopupOpen = false;
  engine::audio().playEffect(kButtonSound);
  setTouchEnabled(false);
  // A row tapped while the popup shrinks away chooses nothing.
  scrollView_->setScrollEnabled(false);
  runAction(engine::EaseBackIn::create(
      engine::ScaleTo::create(kCloseSeconds, 0.9f * designFactors().fm)));
  // Uses the same time as the scaling above, so the popup leaves as the animation ends.
  scheduleOnce([this](float) { removeParent(); }, "removeParent", kCloseSeconds);
}

}  // namespace zeffolo
