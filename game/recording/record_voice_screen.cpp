/*
 * Builds the recording screen out of nodes and ties it to a VoiceRecorder, which does the actual
 * takes. Taps come in through onTouchesBegan() and become calls on the recorder; update() drives
 * the recorder once a frame and redraws when its state or the number of recordings has changed.
 * The recorder answers through two callbacks set in init(): one plays the take back, the other
 * hands a kept take to MyVoice. refreshTiles() and showState() draw afresh from the recorder and
 * MyVoice, and note what they drew in shown_ and shownCount_ for update() to compare.
 */
#include "game/recording/record_voice_screen.h"

#include <algorithm>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/scale9_sprite.h"
#include "game/core/globals.h"
#include "game/core/my_voice.h"

namespace zeffolo {
namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr const char* kTapSound = "Tap Button.mp3";

constexpr engine::Color4B kSky{214, 236, 255, 255};
constexpr engine::Color4B kTileNotYet{255, 255, 255, 255};
constexpr engine::Color4B kTileRecorded{140, 214, 130, 255};
constexpr engine::Color3B kInk{40, 50, 90};

std::shared_ptr<engine::Sprite> solid(float w, float h, engine::Color4B colour, const char* name) {
  return engine::Sprite::createWithTexture(
      engine::Texture::solid(static_cast<int>(w), static_cast<int>(h), colour, name));
}

// Tiles and buttons are the game's own rounded box, tinted: its corners
// shrink with the box, so a small tile stays a rounded square.
constexpr const char* kBoxPicture = "RoundBox.png";
constexpr engine::Rect kBoxInsets{44.0f, 44.0f, 492.0f, 4.0f};

// Callers use the result without a check, which is why a missing picture falls back to a plain
// box. Only the plain box uses the colour's alpha; the picture takes red, green and blue.
engine::NodePtr roundBox(float w, float h, engine::Color4B colour, const char* name) {
  engine::NodePtr box = engine::Scale9Sprite::create(kBoxPicture, kBoxInsets);
  if (box) {
    box->setContentSize({w, h});
    box->setColor({colour.r, colour.g, colour.b});
  } else {
    box = solid(w, h, colour, name);  // the plain box still takes its taps
  }
  box->setName(name);
  return box;
}

// A hidden node is never hit. That alone keeps "Keep" and "Again" from working outside their
// states, since showState() hides them. The point must be in the layer's own space, as the tested
// nodes are its direct children.
bool hits(const engine::NodePtr& s, engine::Vec2 p) {
  return s && s->isVisible() && s->boundingBox().containsPoint(p);
}

}  // namespace

engine::ScenePtr RecordVoiceScreen::scene() {
  return engine::sceneWith(create());
}

std::shared_ptr<RecordVoiceScreen> RecordVoiceScreen::create() {
  return engine::makeNode<RecordVoiceScreen>();
}

// The box is 64 high, so 32 puts the text at its middle. Pass `label` only when the text changes
// later; the other buttons pass nullptr.
engine::NodePtr RecordVoiceScreen::button(const std::string& text, float x, float y, float w,
                                          engine::Color4B colour,
                                          std::shared_ptr<engine::Label>* label) {
  auto b = roundBox(w, 64, colour, "record_button");
  b->setPosition(x, y);
  addChild(b, 2);
  auto l = engine::Label::create(text, kFont, 28.0f);
  if (l) {
    l->setColor(kInk);
    l->setPosition(w / 2.0f, 32.0f);
    b->addChild(l);
  }
  if (label) *label = l;
  return b;
}

bool RecordVoiceScreen::init() {
  if (!engine::Layer::init()) return false;
  // Made before any tile or button, because refreshTiles() and showState() at the end of init()
  // read it.
  recorder_ = std::make_unique<VoiceRecorder>(engine::makeMicrophone(), MyVoice::shared().folder());
  // Both callbacks capture this screen; the recorder belongs to it and calls them from its own
  // update(), so from this screen's update().
  recorder_->onReview = [this](const std::string& file) {
    engine::audio().stopEffect(playback_);
    playback_ = engine::audio().playEffect(file);
  };
  recorder_->onKept = [this](const std::string& stem, int generation, const std::string& path) {
    MyVoice::shared().adopt(stem, generation, path);
    // The recorder is already Idle when this runs, and update() then sees the change from Saving
    // and shows the note.
    note_ = "Kept. The games now say \"" + spoken(stem) + "\" in your voice.";
  };

  auto back = solid(1024, 768, kSky, "record_sky");
  back->setPosition(512, 384);
  addChild(back);

  if (auto title = engine::Label::create("Record my voice", kFont, 40.0f)) {
    title->setColor(kInk);
    title->setPosition(512, 724);
    addChild(title, 1);
  }
  done_ = button("Done", 900, 724, 150, {255, 210, 90, 255}, nullptr);

  status_ = engine::Label::create("", kFont, 26.0f, engine::Size(940, 70),
                                  engine::TextHAlignment::Center, engine::TextVAlignment::Center);
  status_->setColor(kInk);
  status_->setPosition(512, 660);
  addChild(status_, 1);

  // Numbers in two rows of ten, letters in two rows of thirteen.
  auto addTile = [&](const std::string& stem, const std::string& text, float x, float y, float w) {
    Tile t;
    t.stem = stem;
    t.box = roundBox(w, 58, kTileNotYet, "record_tile");
    t.box->setPosition(x, y);
    addChild(t.box, 1);
    t.label = engine::Label::create(text, kFont, 30.0f);
    if (t.label) {
      t.label->setColor(kInk);
      t.label->setPosition(w / 2.0f, 29.0f);
      t.box->addChild(t.label);
    }
    // The list is filled only in init(), so a reference to a tile, as tapTile() gets, stays good
    // through a tap.
    tiles_.push_back(std::move(t));
  };
  for (int n = 1; n <= 20; ++n) {
    // For 13: row 1, column 2, so x is 152 + 160 = 312 and y is 580 - 72 = 508. The columns run
    // from 152 to 872, centred on 512.
    const int row = (n - 1) / 10, col = (n - 1) % 10;
    addTile("numberSnd" + std::to_string(n), std::to_string(n), 152.0f + 80.0f * col,
            580.0f - 72.0f * row, 68.0f);
  }
  if (offersLetters(LanguageID)) {
    for (int k = 1; k <= 26; ++k) {
      // For k = 14, the letter N: row 1, column 0, so x is 92 and y is 338. The last column stands
      // at 932, which centres the rows on 512.
      const int row = (k - 1) / 13, col = (k - 1) % 13;
      addTile("alphaSnd" + std::to_string(k), std::string(1, static_cast<char>('A' + k - 1)),
              92.0f + 70.0f * col, 410.0f - 72.0f * row, 60.0f);
    }
  }

  if (auto legend =
          engine::Label::create("Green: your voice.   White: the game's voice.", kFont, 22.0f)) {
    legend->setColor(kInk);
    legend->setPosition(512, 285);
    addChild(legend, 1);
  }
  meterBack_ = solid(500, 22, {70, 80, 110, 255}, "record_meter_back");
  meterBack_->setPosition(512, 240);
  addChild(meterBack_, 1);
  meter_ = solid(500, 22, {90, 200, 90, 255}, "record_meter");
  // Anchored at its left edge, which stands at 512 - 250 = 262, the bar grows to the right over
  // its back: a level of 0.5 ends it at 512.
  meter_->setAnchorPoint({0.0f, 0.5f});
  meter_->setPosition(262, 240);
  meter_->setScaleX(0.0f);
  addChild(meter_, 2);

  keep_ = button("Keep", 400, 170, 200, {140, 214, 130, 255}, nullptr);
  again_ = button("Again", 624, 170, 200, {255, 210, 90, 255}, nullptr);
  switch_ = button("", 290, 70, 400, {255, 255, 255, 255}, &switchLabel_);
  delete_ = button("Delete my recordings", 734, 70, 400, {255, 190, 180, 255}, &deleteLabel_);

  // Both calls need everything above in place: the tiles, the status line, the buttons and the two
  // changing labels.
  refreshTiles();
  showState();
  setMultiTouchEnabled(false);
  setTouchEnabled(true);
  setBackKeyEnabled(true);
  scheduleUpdate();
  engine::log("Record my voice: open (%s)",
              engine::microphoneOffered() ? "microphone offered" : "no microphone");
  return true;
}

// Turns a stem into what its tile shows, "numberSnd3" into "3". A stem without a tile comes back
// as it is, as does the empty one before the first take.
std::string RecordVoiceScreen::spoken(const std::string& stem) const {
  for (const auto& t : tiles_) {
    if (t.stem == stem && t.label) return t.label->string();
  }
  return stem;
}

// Null when the screen has no such tile, for example a letter where letters are not offered. The
// tile keeps ownership.
engine::Node* RecordVoiceScreen::tileFor(const std::string& stem) const {
  for (const auto& t : tiles_) {
    if (t.stem == stem) return t.box.get();
  }
  return nullptr;
}

void RecordVoiceScreen::refreshTiles() {
  for (const auto& t : tiles_) {
    const bool recorded = MyVoice::shared().isRecorded(t.stem);
    // The chosen tile stays marked until the recorder is Idle again, so through a refusal too; the
    // mark covers the green of an earlier recording.
    const bool current =
        recorder_->state() != VoiceRecorder::State::Idle && t.stem == recorder_->stem();
    engine::Color4B c = recorded ? kTileRecorded : kTileNotYet;
    if (current) c = {255, 226, 120, 255};
    t.box->setColor({c.r, c.g, c.b});
  }
  shownCount_ = MyVoice::shared().recordedCount();
}

void RecordVoiceScreen::showState() {
  using S = VoiceRecorder::State;
  const S s = recorder_->state();
  std::string text;
  const std::string word = spoken(recorder_->stem());
  switch (s) {
    case S::Idle:
      // A note shows only in Idle; in the other states the recorder's own line takes its place.
      text = note_.empty() ? "Tap a number or a letter, then say it after the count." : note_;
      break;
    case S::CountIn:
      text = "Get ready to say \"" + word + "\" ... " + std::to_string(recorder_->countInLeft());
      break;
    case S::Listening:
      text = "Say \"" + word + "\" now.";
      break;
    case S::Processing:
      text = "One moment ...";
      break;
    case S::Review:
      text = "Listen: is that \"" + word + "\"? Keep it, or record it again.";
      break;
    case S::Saving:
      text = "Keeping it ...";
      break;
    case S::Refused:
      text = recorder_->message();
      break;
  }
  // The question goes over the line of whatever state the recorder is in, while "Keep" and "Again"
  // still follow that state.
  if (askingToDelete_) text = "Delete every recording you made? Tap \"Yes, delete all\" to do it.";
  status_->setString(text);
  keep_->setVisible(s == S::Review);
  again_->setVisible(s == S::Review || s == S::Refused);
  switchLabel_->setString(useMyVoice() ? "Use my voice: On" : "Use my voice: Off");
  deleteLabel_->setString(askingToDelete_ ? "Yes, delete all" : "Delete my recordings");
  shown_ = s;
}

void RecordVoiceScreen::update(float dt) {
  recorder_->update(dt);
  meter_->setScaleX(recorder_->level());
  // The count-in is redrawn each frame, because its number changes while the state does not.
  if (recorder_->state() != shown_ || recorder_->state() == VoiceRecorder::State::CountIn ||
      shownCount_ != MyVoice::shared().recordedCount()) {
    refreshTiles();
    showState();
  }
}

void RecordVoiceScreen::tapTile(const Tile& tile) {
  using S = VoiceRecorder::State;
  const S s = recorder_->state();
  // A take being processed or saved is left to finish; cancelling here would throw its result
  // away.
  if (s == S::Processing || s == S::Saving) return;
  engine::audio().stopEffect(playback_);
  note_.clear();
  recorder_->cancel();
  // A microphone that cannot be opened makes this end in Refused at once, so the showState() below
  // already gives the reason.
  recorder_->begin(tile.stem);
  refreshTiles();
  showState();
}

void RecordVoiceScreen::onTouchesBegan(const std::vector<engine::Touch>& touches) {
  if (touches.empty() || closing_) return;
  const engine::Vec2 p = convertToNodeSpace(touches.front().location);
  if (hits(done_, p)) {
    engine::audio().playEffect(kTapSound);
    close();
    return;
  }
  // The switch and the delete button answer on the status line: a refusal
  // shown there has been read.
  if ((hits(delete_, p) || hits(switch_, p)) &&
      recorder_->state() == VoiceRecorder::State::Refused) {
    recorder_->cancel();
  }
  if (hits(delete_, p)) {
    engine::audio().playEffect(kTapSound);
    if (!askingToDelete_) {
      askingToDelete_ = true;
    } else {
      askingToDelete_ = false;
      // Ends a take under way, and leaves the recorder Idle, the state in which the note set next
      // can be read.
      recorder_->cancel();
      note_ = MyVoice::shared().deleteAll()
                  ? "Every recording is deleted: the game's own voice plays."
                  : "Some recordings could not be deleted; they still play.";
    }
    refreshTiles();
    showState();
    return;
  }
  // Kept before the flag is cleared, so that the end of this method can still tell that a question
  // was dropped.
  const bool wasAsking = askingToDelete_;
  askingToDelete_ = false;  // any other tap is a "no"
  if (hits(switch_, p)) {
    engine::audio().playEffect(kTapSound);
    setUseMyVoice(!useMyVoice());
  } else if (hits(keep_, p)) {
    recorder_->keep();
  } else if (hits(again_, p)) {
    // Silenced first, so the old take does not play on into the new count-in.
    engine::audio().stopEffect(playback_);
    recorder_->again();
  } else {
    for (const auto& t : tiles_) {
      if (hits(t.box, p)) {
        tapTile(t);
        // Leaving here keeps "Nothing was deleted." out of note_, which tapTile() has just cleared
        // for the new take.
        return;
      }
    }
  }
  if (wasAsking) note_ = "Nothing was deleted.";
  refreshTiles();
  showState();
}

void RecordVoiceScreen::onBackKey() {
  close();
}

void RecordVoiceScreen::close() {
  // "Done" and the back key both end here; a second pop would take away the scene underneath as
  // well.
  if (closing_) return;
  closing_ = true;
  recorder_->cancel();
  engine::audio().stopEffect(playback_);
  engine::log("Record my voice: closed, %d recordings", MyVoice::shared().recordedCount());
  engine::Director::shared().popScene();
}

void RecordVoiceScreen::onExit() {
  // Covers leaving the screen without close(). After close() it is a second cancel, which finds
  // the microphone no longer listening.
  recorder_->cancel();
  engine::Layer::onExit();
}

}  // namespace zeffolo
