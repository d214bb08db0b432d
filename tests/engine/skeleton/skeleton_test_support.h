// Fixtures and a log recorder shared by the skeleton tests.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"

namespace skeleton_test {

inline std::string fixturePath(const std::string& name) {
  return std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name;
}

inline std::string readFixture(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// chain.atlas without decoding its pictures.
inline std::shared_ptr<const engine::Atlas> chainAtlas() {
  auto r = engine::Atlas::parse(readFixture("chain.atlas"), "chain.atlas");
  return r.value;
}

inline std::shared_ptr<const engine::SkeletonData> chainData(float scale = 1.0f) {
  auto atlas = chainAtlas();
  auto r = engine::SkeletonJson::parse(readFixture("chain.json"), "chain.json", atlas.get(), scale);
  return r.value;
}

// Records every log line while it lives.
class LogRecorder {
 public:
  LogRecorder() {
    previous_ = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogRecorder() { engine::setLogSink(previous_); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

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

}  // namespace skeleton_test
