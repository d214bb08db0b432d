// The zeffolo program itself, headless on scripted paths through every
// screen (title, mode choice, numbers and alphabet won and replayed, free
// play, the language popup), with a deployment file in its data folder that
// points at a server of the test: one well-formed request per screen built,
// none without the file, and a clean exit while the server sits on every
// request.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "support/local_http_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::LocalHttpServer;

constexpr const char* kTrackingId = "UA-12345-6";

std::string expectedTarget(const std::string& screen) {
  return "/collect?v=1&ul=en-us&t=appview&sr=1024x768&an=Your%20App%20Name&a=448166238&tid=" +
         std::string(kTrackingId) + "&aid=com.tovimek.yourappanem&cid=Your%20App%20Name" +
         kTrackingId + "&_u=.sB&av=1.0.0&_v=ma1b3&cd=" + screen + "&qt=2500&z=185";
}

class AnalyticsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v :
         {"ZEFFOLO_ANALYTICS_URL", "ZEFFOLO_ANALYTICS_TRACKING_ID", "ZEFFOLO_ANALYTICS_APP_NAME",
          "ZEFFOLO_ANALYTICS_APP_ID", "ZEFFOLO_ANALYTICS_APP_VERSION"}) {
      ::unsetenv(v);
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zeffolo-analytics-run-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  void deployTo(const std::string& url) {
    std::ofstream(folder_ / "data" / "analytics.json")
        << nlohmann::json{{"collect_url", url}, {"tracking_id", kTrackingId}}.dump();
  }

  // Runs `script` (from the source tree) headless for `seconds` of game time
  // and gives the exit status; -1 when the program had not ended after two
  // minutes (it is then killed).
  int run(const std::string& script, const std::string& seconds) {
    const std::string program = std::string(ZEFFOLO_BINARY_DIR) + "/desktop/zeffolo";
    const std::string source = ZEFFOLO_SOURCE_DIR;
    std::vector<std::string> args = {program,     "--headless",
                                     "--seed",    "7",
                                     "--script",  source + "/" + script,
                                     "--seconds", seconds,
                                     "--shots",   (folder_ / "shots").string(),
                                     "--events",  (folder_ / "events.jsonl").string(),
                                     "--assets",  source + "/assets",
                                     "--data",    (folder_ / "data").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (folder_ / "out.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return -1;
    }
    int status = 0;
    for (int i = 0; i < 12000; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }

  int runDemo() { return run("assets/demo.script", "40"); }

  // Screens built in the run, by the scene events (the splash is the first).
  std::vector<std::string> builtScreens() const {
    std::vector<std::string> names;
    std::ifstream in(folder_ / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto event = nlohmann::json::parse(line, nullptr, false);
      if (event.is_object() && event.value("kind", "") == "scene") {
        names.push_back(event.value("name", ""));
      }
    }
    if (!names.empty()) names.erase(names.begin());
    return names;
  }

  std::string output() const {
    return engine::Files::shared().readText((folder_ / "out.txt").string()).value_or("");
  }

  fs::path folder_;
};

// The report each scene sends, by the scene's name in the events file.
std::string reportOf(const std::string& scene) {
  if (scene == "Main_Screen") return "Zeffolo_Main_Screen";
  if (scene == "Level_Screen") return "Zeffolo_Level_Screen";
  if (scene == "Normal_View") return "Zeffolo_Normal_View";
  if (scene == "NumberView") return "Zeffolo_NumberView";
  if (scene == "AtoZView") return "Zeffolo_AtoZview";
  return "unknown scene " + scene;
}

struct PathCase {
  const char* label;
  const char* script;
  const char* seconds;
  int popups;  // language popups the script opens
};

class AnalyticsRunPath : public AnalyticsRun, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AnalyticsRunPath, EveryScreenBuiltSendsOneWellFormedRequest) {
  LocalHttpServer server;
  deployTo(server.baseUrl());
  ASSERT_EQ(run(GetParam().script, GetParam().seconds), 0) << output();

  const std::vector<std::string> screens = builtScreens();
  ASSERT_FALSE(screens.empty()) << output();
  std::vector<std::string> expected;
  for (const auto& name : screens) expected.push_back(expectedTarget(reportOf(name)));
  for (int i = 0; i < GetParam().popups; ++i) {
    expected.push_back(expectedTarget("Zeffolo_LanguageSelection"));
  }
  std::vector<std::string> seen = server.targets();
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AnalyticsRunPath,
    ::testing::Values(PathCase{"Demo", "assets/demo.script", "40", 0},
                      PathCase{"NumbersAlphabetFreePlay", "assets/sequences.script", "420", 0},
                      PathCase{"LanguagePopup", "tests/desktop/language.script", "20", 1}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(AnalyticsRun, WithoutADeploymentFileNothingIsSent) {
  LocalHttpServer server;
  ASSERT_EQ(runDemo(), 0) << output();
  EXPECT_EQ(builtScreens().size(), 5u);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_NE(output().find("Analytics: no collection URL configured"), std::string::npos);
}

TEST_F(AnalyticsRun, QuitsCleanlyWhileTheServerHoldsEveryRequest) {
  LocalHttpServer server;
  server.setAnswering(false);
  deployTo(server.baseUrl());
  ASSERT_EQ(runDemo(), 0) << output();
  // Four transfers at most at once: the fifth screen's report waits behind them.
  EXPECT_EQ(server.requestCount(), 4u);
  EXPECT_EQ(output().find("POST test1 completed"), std::string::npos);
}

}  // namespace
