// Fixtures and a log recorder shared by the skeleton tests.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include "support/log_capture.h"

#include "engine/base/log.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_json.h"

namespace skeleton_test {

// The ZEFFOLO_SOURCE_DIR macro has to come from the build; with it the path does not depend on the
// folder a test is started in.
inline std::string fixturePath(const std::string& name) {
  return std::string(ZEFFOLO_SOURCE_DIR) + "/tests/engine/skeleton/fixtures/" + name;
}

// A fixture that cannot be opened gives an empty string and no error, so a misspelt name shows up
// later, in the parser.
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

// Only the parsed value is handed on.
inline std::shared_ptr<const engine::SkeletonData> chainData(float scale = 1.0f) {
  auto atlas = chainAtlas();
  auto r = engine::SkeletonJson::parse(readFixture("chain.json"), "chain.json", atlas.get(), scale);
  return r.value;
}

using LogRecorder = testing_support::LogCapture;

}  // namespace skeleton_test
