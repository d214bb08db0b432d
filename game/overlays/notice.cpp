/*
 * Puts a notice over the running scene as one named holder node carrying a box and one or two
 * lines of text. No pointer to it is kept: the holder's name is the only link, so a later call
 * finds the old notice by searching the scene's children. Each piece fades by its own action,
 * while the holder runs a timer of the same length that takes the whole notice away.
 */
#include "game/overlays/notice.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace zeffolo {
namespace {

constexpr const char* kFont = "Arial Rounded MT Bold";
constexpr float kTextSize = 40.0f;
constexpr float kDetailSize = 22.0f;
// Below the panel's buttons along the top and above the title's play
// button at the bottom, over the sky where balloons fly anyway.
constexpr float kCentreY = 560.0f;
constexpr float kWidest = 940.0f;  // a long path shrinks to fit the design width

void fadeAway(engine::Node& node) {
  node.runAction(engine::Sequence::create({engine::DelayTime::create(Notice::kShownSeconds),
                                           engine::FadeOut::create(Notice::kFadeSeconds)}));
}

std::shared_ptr<engine::Label> line(const std::string& text, float size) {
  auto label = engine::Label::create(text, kFont, size);
  if (!label) return nullptr;
  const float width = label->contentSize().width;
  // Only shrinks, never enlarges: a label 1880 wide gets scale 0.5 and shows 940 wide.
  // contentSize() is multiplied by this scale later to get the drawn width.
  if (width > kWidest) label->setScale(kWidest / width);
  return label;
}

}  // namespace

std::shared_ptr<engine::Node> Notice::current() {
  engine::Scene* scene = engine::Director::shared().runningScene();
  if (scene == nullptr) return nullptr;
  // Looks at direct children only, so show() must add the holder straight to the scene.
  for (const auto& child : scene->children())
    if (child->name() == kName) return child;
  return nullptr;
}

void Notice::show(const std::string& text, const std::string& detail) {
  engine::logDebug("Notice: %s%s%s", text.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  engine::Scene* scene = engine::Director::shared().runningScene();
  if (scene == nullptr) return;
  if (auto old = current()) old->removeFromParent();

  auto holder = std::make_shared<engine::Node>();
  holder->setName(kName);
  auto title = line(text, kTextSize);
  auto small = detail.empty() ? nullptr : line(detail, kDetailSize);
  float width = title ? title->contentSize().width * title->scaleX() : 0.0f;
  if (small) width = std::max(width, small->contentSize().width * small->scaleX());
  const float height = small ? 110.0f : 70.0f;
  // 30 units of margin each side; the widest line, 940, gives exactly the 1000 cap.
  auto box = engine::Sprite::createWithTexture(
      engine::Texture::solid(static_cast<int>(std::min(width + 60.0f, 1000.0f)),
                             static_cast<int>(height), {20, 40, 90, 220}, "notice_box"));
  if (box) {
    box->setPosition(512.0f, kCentreY);
    fadeAway(*box);
    holder->addChild(box);
  }
  if (title) {
    title->setPosition(512.0f, kCentreY + (small ? 18.0f : 0.0f));
    fadeAway(*title);
    holder->addChild(title, 1);
  }
  if (small) {
    small->setPosition(512.0f, kCentreY - 28.0f);
    fadeAway(*small);
    holder->addChild(small, 1);
  }
  // Ends with the fades, at 2.5 + 0.5 = 3 seconds; a shorter delay would cut them off.
  holder->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kShownSeconds + kFadeSeconds), engine::RemoveSelf::create()}));
  scene->addChild(holder, kZOrder);
}

}  // namespace zeffolo
