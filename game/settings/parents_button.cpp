/*
 * Builds the blank rounded button of the parents' row; the caller adds the words and puts it into
 * the tree.
 */
#include "game/settings/parents_button.h"

#include "game/core/design_factors.h"

namespace zeffolo {
namespace {
constexpr const char* kPicture = "RoundBox.png";
// Its corners stay round at any size.
constexpr engine::Rect kInsets{44.0f, 44.0f, 492.0f, 4.0f};
constexpr engine::Color3B kColour{41, 150, 230};
}  // namespace

std::shared_ptr<engine::Scale9Sprite> makeParentsButton(const char* name, engine::Vec2 at) {
  auto button = engine::Scale9Sprite::create(kPicture, kInsets);
  if (!button) return nullptr;
  const DesignFactors f = designFactors();
  // The size stays in design units and the scale below fits it to the screen, so a child at (100,
  // 38) is centred under any factors.
  button->setPreferredSize(kParentsButtonSize);
  button->setColor(kColour);
  button->setName(name);
  button->setPosition(at.x * f.fx, at.y * f.fy);
  button->setScale(f.fx, f.fy);
  return button;
}

}  // namespace zeffolo
