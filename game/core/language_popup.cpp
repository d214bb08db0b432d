#include "game/core/language_popup.h"

namespace zeffolo {
namespace {

// Filled in once at launch on the main thread and read there.
LanguagePopupFactory& factory() {
  static LanguagePopupFactory f;
  return f;
}

}  // namespace

void registerLanguagePopup(LanguagePopupFactory f) {
  factory() = std::move(f);
}

std::shared_ptr<engine::Layer> makeLanguagePopup() {
  return factory() ? factory()() : nullptr;
}

}  // namespace zeffolo
