// The engine's message box, as the Java side's callbacks use it. Main thread
// only.
#pragma once

#include <string>

namespace zeffolo {

void showMessageBox(const std::string& text, const std::string& title);

}  // namespace zeffolo
