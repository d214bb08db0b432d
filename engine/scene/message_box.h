// A message for the person at the screen. The window host shows a native
// box; without a presenter (headless, tests) the message becomes a log line.
#pragma once

#include <memory>
#include <string>

namespace engine {

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  virtual void show(const std::string& title, const std::string& message) = 0;
};

// The host installs its presenter; null goes back to the log line.
void setMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter);
// Logs "MessageBox: <title>: <message>" when no presenter is set.
void showMessageBox(const std::string& message, const std::string& title);

}  // namespace engine
