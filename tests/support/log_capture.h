// Collects every log line while it lives, then gives the old sink back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"

namespace testing_support {

class LogCapture {
 public:
  LogCapture() {
    previous_ = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { engine::setLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines that contain `part`.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string all() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }

  std::vector<std::string> lines;

 private:
  engine::LogSink previous_;
};

}  // namespace testing_support
