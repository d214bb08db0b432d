// The language popup: a scrolling list of the languages, each a row with a
// flag, a code and the language's own name. Choosing a row stores the choice
// (so the next launch starts in it), tells the Java side and starts the main
// screen again; the close button puts the popup away and changes nothing.
// The shipped menus keep its button out of a child's reach; a parent opens
// it on the desktop with the L key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/scroll_view.h"

namespace zeffolo {

// One row of "LanguageName.plist".
struct LanguageRow {
  std::string code;
  std::string name;
};

// The rows both arrays ("Name", "LanguageCode") of the data file hold, at
// most kLanguageRows. A missing file or key gives none, with a log line.
std::vector<LanguageRow> readLanguageRows(const std::string& fileName);

// The shipped font that draws `name` (a file in the fonts folder or a font
// name), chosen by the script of its first letter beyond Latin.
std::string fontForLanguageName(const std::string& name);

class LanguageSelection : public engine::Layer {
 public:
  // The tag a row shows for a stored code: blanks trimmed, and the
  // variants' made-up codes ("ad", "em", "px") as real tags.
  static std::string displayCode(std::string_view stored);
  static constexpr int kLanguageRows = 55;
  static constexpr int kRowTagBase = 10000;
  static constexpr int kBackgroundTag = 1000;
  static constexpr int kCloseTag = 1001;
  static constexpr int kMainZOrder = 500000;  // over the main screen
  static constexpr int kLevelZOrder = 100;    // over the level screen
  static constexpr float kCloseSeconds = 0.4f;
  static constexpr const char* kDataFile = "LanguageName.plist";
  static constexpr const char* kButtonSound = "Other button.mp3";
  static constexpr const char* kScreenName = "Zeffolo_LanguageSelection";
  // The speaker on a row whose language has its own number voices.
  static constexpr const char* kVoiceMarkFile = "main_micon.png";
  static constexpr int kVoiceMarkTag = 20;
  static constexpr float kVoiceMarkShare = 0.4f;  // of the row's height
  // In its place on a row whose language speaks its numbers in English
  // (no synthesizer we have says them right): "EN".
  static constexpr const char* kEnglishVoicesText = "EN";
  static constexpr int kEnglishVoicesTag = 21;

  static std::shared_ptr<LanguageSelection> create();
  bool init() override;

  // The scroll view's listener: carries out the choice of `row`.
  void scrollTouchHandler(engine::Node* row);
  // After the close animation: takes the popup off the screen.
  void removeParent();

  void onTouchesBegan(const std::vector<engine::Touch>& touches) override;
  void onTouchesMoved(const std::vector<engine::Touch>& touches) override;
  void onTouchesEnded(const std::vector<engine::Touch>& touches) override;

  // For tests; owned by the node tree.
  engine::VEScrollView* scrollView() const { return scrollView_.get(); }
  engine::Sprite* background() const { return background_.get(); }
  engine::Sprite* closeButton() const { return closeButton_.get(); }
  bool isClosing() const { return closing_; }
  bool hasChosen() const { return chosen_; }

 private:
  void addRows();

  std::shared_ptr<engine::VEScrollView> scrollView_;
  std::shared_ptr<engine::Sprite> background_;
  std::shared_ptr<engine::Sprite> closeButton_;
  engine::Vec2 touchPoint_;
  bool closing_ = false;
  bool chosen_ = false;
};

}  // namespace zeffolo
