// Until the engine has a message box of its own, the message goes to the log
// (and so to the headless events file).
#include "game/platform/message_box.h"

#include "engine/base/log.h"

namespace zeffolo {

void showMessageBox(const std::string& text, const std::string& title) {
  engine::log("Message box \"%s\": %s", title.c_str(), text.c_str());
}

}  // namespace zeffolo
