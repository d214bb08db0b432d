// Screen-view reports as a deployment's server sees them: one request per
// screen built, its exact query, the log lines for each kind of outcome, a
// bounded queue under a burst of screens, and nothing at all without a
// configured deployment.
#include "game/platform/google_analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "game/core/navigation.h"
#include "game/language/language_selection.h"
#include "game/menus/level_screen.h"
#include "game/menus/main_screen.h"
#include "support/case_name.h"
#include "support/game_harness.h"
#include "support/local_http_server.h"

namespace zeffolo {
namespace {

using testing_support::LocalHttpServer;

constexpr const char* kVariables[] = {"ZEFFOLO_ANALYTICS_URL", "ZEFFOLO_ANALYTICS_TRACKING_ID",
                                      "ZEFFOLO_ANALYTICS_APP_NAME", "ZEFFOLO_ANALYTICS_APP_ID",
                                      "ZEFFOLO_ANALYTICS_APP_VERSION"};

// The main screen's request for a deployment with the given name and id and
// the default application id and version.
std::string mainScreenTarget(const std::string& encodedName, const std::string& trackingId) {
  return "/collect?v=1&ul=en-us&t=appview&sr=1024x768&an=" + encodedName +
         "&a=448166238&tid=" + trackingId + "&aid=com.tovimek.yourappanem&cid=" + encodedName +
         trackingId + "&_u=.sB&av=1.0.0&_v=ma1b3&cd=Zeffolo_Main_Screen&qt=2500&z=185";
}

// The value of `key` in a request target's query.
std::string queryValue(const std::string& target, const std::string& key) {
  const std::string needle = "&" + key + "=";
  std::size_t at = target.find(needle);
  if (at == std::string::npos) return {};
  at += needle.size();
  return target.substr(at, target.find('&', at) - at);
}

class AnalyticsTest : public testing_support::GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    for (const char* v : kVariables) ::unsetenv(v);
  }
  void TearDown() override {
    engine::HttpClient::shared().shutdown();
    engine::HttpClient::shared().setTimeout(engine::HttpClient::kDefaultTimeout);
    for (const char* v : kVariables) ::unsetenv(v);
    GoogleAnalytics::setDeployment(std::nullopt);
    GameHarness::TearDown();
  }

  void writeDeployment(const nlohmann::json& json) {
    std::ofstream(dataFolder() / GoogleAnalytics::kDeploymentFile) << json.dump();
  }
  void deployTo(const std::string& url, const std::string& appName = {}) {
    nlohmann::json json = {{"collect_url", url}, {"tracking_id", "UA-12345-6"}};
    if (!appName.empty()) json["app_name"] = appName;
    writeDeployment(json);
  }

  int logCount(const std::string& line) const {
    int n = 0;
    for (const auto& l : logs()) n += l == line ? 1 : 0;
    return n;
  }
  // Whether `lines` appear in the log in this order (others may come between).
  bool loggedInOrder(const std::vector<std::string>& lines) const {
    std::size_t next = 0;
    for (const auto& l : logs()) {
      if (next < lines.size() && l == lines[next]) ++next;
    }
    return next == lines.size();
  }

  // Launches and runs until the main screen's report has been handled.
  void launchToMainScreen(std::size_t expectedLogs = 1) {
    launch();
    advance(1.6);
    ASSERT_NE(runningLayer<Main_Screen>(), nullptr);
    ASSERT_TRUE(frameUntil(
        [&] { return logCount("POST test1 completed") == static_cast<int>(expectedLogs); }));
  }
};

struct QueryCase {
  const char* appName;
  const char* encoded;
};

class AnalyticsQuery : public AnalyticsTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(AnalyticsQuery, MainScreenSendsTheExactQueryOnce) {
  LocalHttpServer server;
  deployTo(server.baseUrl(), GetParam().appName);
  launchToMainScreen();
  advance(1.0);
  EXPECT_EQ(server.targets(),
            std::vector<std::string>{mainScreenTarget(GetParam().encoded, "UA-12345-6")});
}

// The default name has blanks; a name that needs no escaping goes as it is.
INSTANTIATE_TEST_SUITE_P(Names, AnalyticsQuery,
                         ::testing::Values(QueryCase{"", "Your%20App%20Name"},
                                           QueryCase{"Zeffolo", "Zeffolo"},
                                           QueryCase{"Kids & Co/\xc3\xa9 ~1.0_a-b",
                                                     "Kids%20%26%20Co%2F%C3%A9%20~1.0_a-b"}),
                         [](const auto& each) {
                           return testing_support::paramName(each, [](const QueryCase& c) {
                             return *c.appName ? c.appName : "default";
                           });
                         });

struct OutcomeCase {
  int status;
  bool success;
};

class AnalyticsOutcome : public AnalyticsTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(AnalyticsOutcome, AnAnswerIsLoggedWithItsStatus) {
  LocalHttpServer server(GetParam().status);
  deployTo(server.baseUrl());
  launchToMainScreen();
  const std::string code = std::to_string(GetParam().status);
  EXPECT_TRUE(loggedInOrder({"POST test1 completed", "response code: " + code,
                             "response code: HTTP Status Code: " + code + ", tag = POST test1"}));
  EXPECT_EQ(logCount("Success. Thank You"), GetParam().success ? 1 : 0);
  EXPECT_EQ(logCount("response failed"), 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AnalyticsOutcome,
                         ::testing::Values(OutcomeCase{200, true}, OutcomeCase{404, false}),
                         [](const auto& each) {
                           return testing_support::paramName(each, [](const OutcomeCase& c) {
                             return "status " + std::to_string(c.status);
                           });
                         });

TEST_F(AnalyticsTest, RefusedConnectionIsLoggedAsAFailureAndTheGameGoesOn) {
  deployTo("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()));
  launchToMainScreen();
  EXPECT_TRUE(
      loggedInOrder({"POST test1 completed", "response code: 0",
                     "response code: HTTP Status Code: 0, tag = POST test1", "response failed"}));
  EXPECT_EQ(logCount("Success. Thank You"), 0);
  bool errorText = false;
  for (const auto& l : logs()) errorText |= l.rfind("error buffer: ", 0) == 0 && l.size() > 14;
  EXPECT_TRUE(errorText);
  advance(1.0);
  EXPECT_NE(runningLayer<Main_Screen>(), nullptr);
}

// A screen view needs no answer: one of a megabyte is a failure with its
// reason, and none of it is kept or shown.
TEST_F(AnalyticsTest, AnAnswerOfAMegabyteIsAFailureWithItsReason) {
  LocalHttpServer server(200, std::string(1u << 20, 'x'));
  deployTo(server.baseUrl());
  launchToMainScreen();
  EXPECT_TRUE(loggedInOrder({"POST test1 completed", "response code: 200", "response failed",
                             "error buffer: the answer is longer than " +
                                 std::to_string(engine::HttpRequest::kDefaultMaxBody) +
                                 " bytes; the rest was not read"}));
  EXPECT_EQ(logCount("Success. Thank You"), 0);
  for (const auto& l : logs()) EXPECT_EQ(l.find("xxxxxxxx"), std::string::npos);
}

// The answer is shown only in the debug log, and a server's control bytes
// reach it escaped, never raw.
struct DumpCase {
  const char* name;
  engine::LogLevel level;
  bool shown;
};
void PrintTo(const DumpCase& c, std::ostream* os) {
  *os << c.name;
}

class AnalyticsDump : public AnalyticsTest, public ::testing::WithParamInterface<DumpCase> {};

TEST_P(AnalyticsDump, TheAnswerIsShownEscapedAtDebugLevelOnly) {
  LocalHttpServer server(200, "GIF89a\x1b[2J\\\n");
  deployTo(server.baseUrl());
  const engine::LogLevel before = engine::logLevel();
  engine::setLogLevel(GetParam().level);
  launchToMainScreen();
  engine::setLogLevel(before);
  EXPECT_EQ(logCount("Http Test, dump data: GIF89a\\x1b[2J\\x5c\\x0a"), GetParam().shown ? 1 : 0);
  for (const auto& l : logs()) EXPECT_EQ(l.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Levels, AnalyticsDump,
                         ::testing::Values(DumpCase{"Debug", engine::LogLevel::Debug, true},
                                           DumpCase{"Info", engine::LogLevel::Info, false}),
                         [](const auto& each) { return std::string(each.param.name); });

TEST_F(AnalyticsTest, ServerThatNeverAnswersEndsInOneFailure) {
  LocalHttpServer server;
  server.setAnswering(false);
  deployTo(server.baseUrl());
  engine::HttpClient::shared().setTimeout(0.2);
  launchToMainScreen();
  frameUntil([] { return false; }, 100);
  EXPECT_EQ(logCount("POST test1 completed"), 1);
  EXPECT_EQ(logCount("response failed"), 1);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(AnalyticsTest, BurstOfScreensKeepsTheQueueBounded) {
  LocalHttpServer server;
  server.setAnswering(false);
  deployTo(server.baseUrl());
  launch();
  advance(1.6);
  ASSERT_NE(runningLayer<Main_Screen>(), nullptr);
  // The main screen's report and a hundred level screens, one a frame.
  for (int i = 0; i < 100; ++i) {
    director().replaceScene(Level_Screen::scene());
    advanceFrames(1);
  }
  constexpr std::size_t kCapacity =
      engine::HttpClient::kMaxInFlight + engine::HttpClient::kMaxWaiting;
  int dropped = 0;
  for (const auto& l : logs()) {
    dropped += l.rfind("HTTP: ", 0) == 0 && l.find("dropped") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(dropped, 101 - static_cast<int>(kCapacity));
  EXPECT_EQ(engine::HttpClient::shared().pendingCount(), kCapacity);
  ASSERT_TRUE(
      frameUntil([&] { return server.requestCount() == engine::HttpClient::kMaxInFlight; }));

  server.setAnswering(true);
  ASSERT_TRUE(
      frameUntil([&] { return logCount("POST test1 completed") == static_cast<int>(kCapacity); }));
  EXPECT_EQ(server.requestCount(), kCapacity);
  EXPECT_EQ(logCount("Success. Thank You"), static_cast<int>(kCapacity));
  EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(AnalyticsTest, EveryScreenOfAPlayersPathReportsItselfOnce) {
  LocalHttpServer server;
  deployTo(server.baseUrl());
  launch();
  advance(7.0);
  tap(515, 132);  // play: to the mode choice
  advance(5.5);
  tap(178, 420);  // free play
  advance(4.5);
  back();  // to the mode choice
  advance(5.0);
  ASSERT_NE(runningLayer<Level_Screen>(), nullptr);
  ASSERT_TRUE(frameUntil([&] { return logCount("POST test1 completed") == 4; }));
  std::vector<std::string> screens;
  for (const auto& t : server.targets()) screens.push_back(queryValue(t, "cd"));
  std::sort(screens.begin(), screens.end());
  EXPECT_EQ(screens, (std::vector<std::string>{"Zeffolo_Level_Screen", "Zeffolo_Level_Screen",
                                               "Zeffolo_Main_Screen", "Zeffolo_Normal_View"}));
}

struct ScreenCase {
  const char* label;
  std::optional<Screen> screen;  // none: the language popup, opened over the main screen
  const char* reported;
};

class AnalyticsScreens : public AnalyticsTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AnalyticsScreens, EachScreenReportsItsOwnNameOnceWhenBuilt) {
  LocalHttpServer server;
  deployTo(server.baseUrl());
  launchToMainScreen();
  const ScreenCase& c = GetParam();
  if (!c.screen) {
    auto main = runningLayer<Main_Screen>();
    ASSERT_NE(main, nullptr);
    auto popup = LanguageSelection::create();
    ASSERT_NE(popup, nullptr);
    main->addChild(popup, 1000);
  } else {
    auto scene = makeScreen(*c.screen);
    ASSERT_NE(scene, nullptr);
    director().replaceScene(scene);
  }
  ASSERT_TRUE(frameUntil([&] { return logCount("POST test1 completed") == 2; }));
  advance(0.5);
  const auto targets = server.targets();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(queryValue(targets[0], "cd"), "Zeffolo_Main_Screen");
  EXPECT_EQ(queryValue(targets[1], "cd"), c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AnalyticsScreens,
    ::testing::Values(ScreenCase{"Main", Screen::Main, "Zeffolo_Main_Screen"},
                      ScreenCase{"Level", Screen::Level, "Zeffolo_Level_Screen"},
                      ScreenCase{"FreePlay", Screen::FreePlay, "Zeffolo_Normal_View"},
                      ScreenCase{"Numbers", Screen::Numbers, "Zeffolo_NumberView"},
                      ScreenCase{"Alphabet", Screen::Alphabet, "Zeffolo_AtoZview"},
                      ScreenCase{"LanguagePopup", std::nullopt, "Zeffolo_LanguageSelection"}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(AnalyticsTest, WithoutADeploymentNothingIsSentAndStartUpSaysSo) {
  LocalHttpServer server;
  launch();
  advance(7.0);
  tap(515, 132);
  advance(5.5);
  tap(178, 420);
  advance(4.5);
  frameUntil([] { return false; }, 100);
  EXPECT_EQ(server.requestCount(), 0u);
  int startUpLines = 0;
  for (const auto& l : logs()) startUpLines += l.rfind("Analytics: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(startUpLines, 1);
  EXPECT_TRUE(logged("Analytics: no collection URL configured"));
  EXPECT_EQ(engine::HttpClient::shared().pendingCount(), 0u);
}

TEST_F(AnalyticsTest, EnvironmentWinsOverTheFile) {
  LocalHttpServer fromFile;
  LocalHttpServer fromEnvironment;
  deployTo(fromFile.baseUrl(), "FileName");
  ::setenv("ZEFFOLO_ANALYTICS_URL", fromEnvironment.baseUrl().c_str(), 1);
  ::setenv("ZEFFOLO_ANALYTICS_APP_NAME", "Env Name", 1);
  launchToMainScreen();
  EXPECT_EQ(fromFile.requestCount(), 0u);
  ASSERT_EQ(fromEnvironment.requestCount(), 1u);
  EXPECT_EQ(fromEnvironment.targets()[0], mainScreenTarget("Env%20Name", "UA-12345-6"));
}

TEST_F(AnalyticsTest, AnEmptyUrlInTheEnvironmentSwitchesAFileDeploymentOff) {
  LocalHttpServer server;
  deployTo(server.baseUrl());
  ::setenv("ZEFFOLO_ANALYTICS_URL", "", 1);
  launch();
  advance(2.0);
  frameUntil([] { return false; }, 50);
  EXPECT_EQ(server.requestCount(), 0u);
  EXPECT_TRUE(logged("Analytics: no collection URL configured"));
}

struct DeploymentCase {
  const char* name;
  const char* file;         // null: no file
  const char* expectedUrl;  // null: nothing is sent
  const char* logLine;
};

class AnalyticsDeploymentFile : public AnalyticsTest,
                                public ::testing::WithParamInterface<DeploymentCase> {};

TEST_P(AnalyticsDeploymentFile, IsReadOrRefusedWithOneLine) {
  const DeploymentCase& c = GetParam();
  if (c.file) std::ofstream(dataFolder() / GoogleAnalytics::kDeploymentFile) << c.file;
  GoogleAnalytics::loadDeployment();
  const auto& d = GoogleAnalytics::deployment();
  if (c.expectedUrl) {
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->collectUrl, c.expectedUrl);
    EXPECT_EQ(d->appName, "Your App Name");
    EXPECT_EQ(d->appId, "com.tovimek.yourappanem");
    EXPECT_EQ(d->appVersion, "1.0.0");
  } else {
    EXPECT_FALSE(d.has_value());
  }
  EXPECT_TRUE(logged(c.logLine)) << ::testing::PrintToString(logs());
  for (const auto& l : logs()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticsDeploymentFile,
    ::testing::Values(
        DeploymentCase{"NoFile", nullptr, nullptr, "Analytics: no collection URL configured"},
        DeploymentCase{"Https",
                       R"({"collect_url":"https://collect.example.org/","tracking_id":"UA-1-1"})",
                       "https://collect.example.org",
                       "Analytics: screen views go to https://collect.example.org"},
        DeploymentCase{"PortAndPath",
                       R"({"collect_url":"http://127.0.0.1:8080/ga","tracking_id":"UA-1-1"})",
                       "http://127.0.0.1:8080/ga", "Analytics: screen views go to"},
        DeploymentCase{"PasswordStaysOutOfTheLog",
                       R"({"collect_url":"https://user:secret@x.org/ga","tracking_id":"UA-1-1"})",
                       "https://user:secret@x.org/ga",
                       "Analytics: screen views go to https://***@x.org/ga"},
        DeploymentCase{"NotJson", "collect_url=https://x", nullptr, "is not a JSON object"},
        DeploymentCase{"NotAString", R"({"collect_url":5,"tracking_id":"UA-1-1"})", nullptr,
                       "\"collect_url\" in analytics.json is not a string"},
        DeploymentCase{"NoScheme",
                       R"({"collect_url":"collect.example.org","tracking_id":"UA-1-1"})", nullptr,
                       "is not an http:// or https:// host"},
        DeploymentCase{"OtherScheme",
                       R"({"collect_url":"ftp://collect.example.org","tracking_id":"UA-1-1"})",
                       nullptr, "is not an http:// or https:// host"},
        DeploymentCase{"WithAQuery",
                       R"({"collect_url":"https://x.org/?a=b","tracking_id":"UA-1-1"})", nullptr,
                       "is not an http:// or https:// host"},
        DeploymentCase{"WithABlank",
                       R"({"collect_url":"https://x.org/a b","tracking_id":"UA-1-1"})", nullptr,
                       "is not an http:// or https:// host"},
        DeploymentCase{"NoTrackingId", R"({"collect_url":"https://x.org"})", nullptr,
                       "Analytics: no tracking id configured"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zeffolo
