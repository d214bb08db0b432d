/*
 * Passes a message to the installed presenter, or to the log when there is none.
 */
#include "engine/scene/message_box.h"

#include "engine/base/log.h"

namespace engine {
namespace {

std::shared_ptr<MessageBoxPresenter>& presenterRef() {
  static std::shared_ptr<MessageBoxPresenter> presenter;
  return presenter;
}

}  // namespace

void setMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter) {
  presenterRef() = std::move(presenter);
}

void showMessageBox(const std::string& message, const std::string& title) {
  // The local shared pointer keeps the presenter alive through show(), even if another is
  // installed meanwhile.
  if (auto presenter = presenterRef()) {
    presenter->show(title, message);
  } else {
    log("MessageBox: %s: %s", title.c_str(), message.c_str());
  }
}

}  // namespace engine
