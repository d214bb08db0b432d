// The HTTP client against a real server on 127.0.0.1: answers of every kind
// come back once, on the main thread, at a frame; transport failures are
// failures and a 404 is an answer; the queue stays bounded; quitting with a
// transfer in flight returns and runs no callback.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "support/case_name.h"
#include "support/harness.h"
#include "support/local_http_server.h"

// Runs an HttpClient against servers on the loopback address and checks what comes back. A test
// sends through get(), runs frames with frameUntil() until the callback has filled the shared
// results vector, then compares the results with what the server recorded. LocalHttpServer can
// withhold its answers, which keeps transfers in flight for the time-out, burst, shutdown and
// destruction tests. The TLS test instead starts the openssl tool as a child process, which needs
// its key and certificate written first and is stopped and waited for when its wrapper goes.
extern char** environ;

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::LocalHttpServer;

// The callbacks hold a pointer to this fixture, so a client must not deliver after the fixture is
// gone. The tests keep their clients as locals of the test body, which end first.
class HttpClientTest : public testing_support::EngineHarness {
 protected:
  // Sends a GET and records every result it gets.
  bool get(HttpClient& client, const std::string& url, const std::string& tag = "t") {
    // The value returned is send()'s own: true when the request was taken. The burst test counts
    // these to find how many fit.
    return client.send(HttpRequest{url, tag}, [this](const HttpResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread_);
      results.push_back(r);
    });
  }

  // Filled without a lock, which holds only because the callback runs on the test's own thread;
  // the callback checks that too.
  std::vector<HttpResponse> results;

 private:
  // Set while the fixture is constructed, on the thread that then runs the test body and its
  // frames.
  std::thread::id mainThread_ = std::this_thread::get_id();
};

struct AnswerCase {
  int status;
  const char* body;
};

class HttpClientAnswers : public HttpClientTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(HttpClientAnswers, AnyStatusIsAnAnswerDeliveredOnceAtAFrame) {
  LocalHttpServer server(GetParam().status, GetParam().body);
  HttpClient client;
  const std::string url = server.baseUrl() + "/collect?a=1&b=x%20y";
  ASSERT_TRUE(get(client, url, "POST test1"));
  // Never from inside send(): only a frame hands results over.
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(client.pendingCount(), 1u);

  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  // Five more frames give a second delivery of the same answer the chance to show before the count
  // is checked.
  advanceFrames(5);
  ASSERT_EQ(results.size(), 1u);
  const HttpResponse& r = results[0];
  EXPECT_TRUE(r.succeeded);
  // For 404 and 500 this stands beside succeeded being true: success means that an answer arrived,
  // not that the server was content.
  EXPECT_EQ(r.statusCode, GetParam().status);
  EXPECT_EQ(r.body, GetParam().body);
  EXPECT_EQ(r.tag, "POST test1");
  EXPECT_EQ(r.url, url);
  EXPECT_TRUE(r.errorText.empty());
  // The query must reach the server as written: %20 is neither decoded nor escaped again to %2520.
  EXPECT_EQ(server.targets(), std::vector<std::string>{"/collect?a=1&b=x%20y"});
  EXPECT_EQ(client.pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpClientAnswers,
                         ::testing::Values(AnswerCase{200, "GIF89a"}, AnswerCase{404, "missing"},
                                           AnswerCase{500, ""}),
                         [](const auto& each) {
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // so "status 404" with its space goes through paramName first.
                           return testing_support::paramName(each, [](const AnswerCase& c) {
                             return "status " + std::to_string(c.status);
                           });
                         });

// What is kept of an answer has a bound: a server (or anything posing as
// one) that sends megabytes gets a failure with its reason, and the bytes
// are not kept.
struct BodySizeCase {
  const char* name;
  std::size_t bytes;
  bool kept;
};
// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const BodySizeCase& c, std::ostream* os) {
  *os << c.name;
}

class HttpClientBodies : public HttpClientTest,
                         public ::testing::WithParamInterface<BodySizeCase> {};

TEST_P(HttpClientBodies, AnAnswerPastTheBoundIsAFailureWithItsReason) {
  LocalHttpServer server(200, std::string(GetParam().bytes, 'x'));
  HttpClient client;
  ASSERT_TRUE(get(client, server.baseUrl() + "/collect"));
  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  const HttpResponse& r = results[0];
  EXPECT_EQ(r.succeeded, GetParam().kept);
  // The status is 200 even when the body was refused, so a caller must look at succeeded and not
  // at the status alone.
  EXPECT_EQ(r.statusCode, 200);
  if (GetParam().kept) {
    EXPECT_EQ(r.body.size(), GetParam().bytes);
    EXPECT_TRUE(r.errorText.empty());
  } else {
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(r.errorText, "the answer is longer than " +
                               std::to_string(HttpRequest::kDefaultMaxBody) +
                               " bytes; the rest was not read");
  }
}

// The first two sizes pin the edge: exactly the bound is kept, one byte more is refused. The last
// is 8 x 1,048,576 = 8,388,608 bytes, far past it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HttpClientBodies,
    ::testing::Values(BodySizeCase{"AtTheBound", HttpRequest::kDefaultMaxBody, true},
                      BodySizeCase{"OneByteOver", HttpRequest::kDefaultMaxBody + 1, false},
                      BodySizeCase{"EightMegabytes", 8u << 20, false}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(HttpClientTest, RefusedConnectionIsAFailureWithItsReason) {
  HttpClient client;
  ASSERT_TRUE(
      get(client, "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x"));
  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].succeeded);
  // Status 0 marks that no HTTP answer came at all, unlike a 404, which carries its own status.
  EXPECT_EQ(results[0].statusCode, 0);
  EXPECT_FALSE(results[0].errorText.empty());
}

TEST_F(HttpClientTest, ServerThatNeverAnswersGivesOneFailureAfterTheTimeOut) {
  LocalHttpServer server;
  server.setAnswering(false);
  HttpClient client;
  client.setTimeout(0.2);
  ASSERT_TRUE(get(client, server.baseUrl() + "/slow"));
  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  // More frames bring nothing more.
  frameUntil([] { return false; }, 100);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].succeeded);
  EXPECT_EQ(results[0].statusCode, 0);
  EXPECT_FALSE(results[0].errorText.empty());
  // One request seen by the server means that the client did not try again after the time-out.
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(HttpClientTest, OnlyTheSchemesTheUrlNamesAreFetched) {
  LocalHttpServer server;
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  HttpClient client;
  client.setTimeout(0.5);
  // No scheme is not "http by guess"; another scheme is refused; https is
  // spoken as https, so a plain server cannot answer it.
  for (const std::string& url :
       std::vector<std::string>{hostPort + "/none", "ftp://" + hostPort + "/ftp",
                                "file:///etc/hostname", "https://" + hostPort + "/tls"}) {
    ASSERT_TRUE(get(client, url));
  }
  // Only the number of results is awaited, not their order, since four different failures need not
  // end in the order they were sent.
  ASSERT_TRUE(frameUntil([&] { return results.size() == 4; }));
  for (const auto& r : results) {
    EXPECT_FALSE(r.succeeded) << r.url;
    EXPECT_EQ(r.statusCode, 0) << r.url;
  }
  // Even the https attempt reached this server's port without being recorded as a request, so
  // there was no fallback to plain HTTP.
  EXPECT_TRUE(server.targets().empty());
}

TEST_F(HttpClientTest, BurstBeyondTheBoundsIsDroppedWithALogLine) {
  LocalHttpServer server;
  // Answers are held back before the burst so that no transfer can finish and free a place; the
  // number accepted is then exactly the capacity.
  server.setAnswering(false);
  HttpClient client;
  constexpr std::size_t kCapacity = HttpClient::kMaxInFlight + HttpClient::kMaxWaiting;
  std::size_t accepted = 0;
  for (int i = 0; i < 100; ++i)
    accepted += get(client, server.baseUrl() + "/" + std::to_string(i)) ? 1 : 0;
  EXPECT_EQ(accepted, kCapacity);
  int dropLines = 0;
  for (const auto& line : logs()) dropLines += line.find("dropped") != std::string::npos ? 1 : 0;
  // One line for each refused request: 100 sent less kCapacity taken.
  EXPECT_EQ(dropLines, 100 - static_cast<int>(kCapacity));

  // While the server holds them, only four transfers reach it.
  ASSERT_TRUE(frameUntil([&] { return server.requestCount() == HttpClient::kMaxInFlight; }));
  // The count was reached above; 50 further frames would let a transfer beyond the limit show
  // itself.
  frameUntil([] { return false; }, 50);
  EXPECT_EQ(server.requestCount(), HttpClient::kMaxInFlight);
  EXPECT_TRUE(results.empty());

  server.setAnswering(true);
  ASSERT_TRUE(frameUntil([&] { return results.size() == kCapacity; }));
  EXPECT_EQ(server.requestCount(), kCapacity);
  // The first twenty were taken, in order of sending.
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kCapacity; ++i) expected.push_back("/" + std::to_string(i));
  std::vector<std::string> seen = server.targets();
  // Transfers run side by side, so arrival order is not fixed. Both lists are sorted as text,
  // which puts "/10" before "/2" in each alike, and the comparison then shows which requests were
  // taken.
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);
  for (const auto& r : results) EXPECT_TRUE(r.succeeded);

  // Room again once they are done.
  EXPECT_TRUE(get(client, server.baseUrl() + "/again"));
}

TEST_F(HttpClientTest, ShutdownWithATransferInFlightReturnsAndRunsNoCallback) {
  LocalHttpServer silent;
  silent.setAnswering(false);
  HttpClient client;  // default 10 s time-out: the transfer is still running
  ASSERT_TRUE(get(client, silent.baseUrl() + "/held"));
  ASSERT_TRUE(get(client, silent.baseUrl() + "/held2"));
  // Waiting until the server has seen both requests makes sure that shutdown() meets transfers
  // really under way, not ones still waiting to start.
  ASSERT_TRUE(frameUntil([&] { return silent.requestCount() == 2; }));

  client.shutdown();
  EXPECT_EQ(client.pendingCount(), 0u);
  frameUntil([] { return false; }, 50);
  EXPECT_TRUE(results.empty());

  // The client starts again on the next request.
  LocalHttpServer server;
  ASSERT_TRUE(get(client, server.baseUrl() + "/after"));
  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  // The first result being the new request shows that neither held request was delivered ahead of
  // it.
  EXPECT_EQ(results[0].url, server.baseUrl() + "/after");
}

TEST_F(HttpClientTest, DestroyingTheClientWithATransferInFlightReturns) {
  LocalHttpServer silent;
  silent.setAnswering(false);
  {
    // The inner scope destroys the client while the server still holds its request; results
    // outlives it, so a late callback would be noticed below.
    HttpClient client;
    ASSERT_TRUE(get(client, silent.baseUrl() + "/held"));
    ASSERT_TRUE(frameUntil([&] { return silent.requestCount() == 1; }));
  }
  frameUntil([] { return false; }, 20);
  EXPECT_TRUE(results.empty());
}

// A TLS server of the openssl tool with a certificate nobody vouches for.
class UntrustedTlsServer {
 public:
  UntrustedTlsServer() {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("zeffolo-tls-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    const std::string key = (folder_ / "key.pem").string();
    const std::string cert = (folder_ / "cert.pem").string();
    if (!run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
              "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout", key, "-out",
              cert})) {
      return;
    }
    port_ = LocalHttpServer::closedPort();
    pid_ = spawn({"openssl", "s_server", "-quiet", "-www", "-accept",
                  "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key", key});
  }
  ~UntrustedTlsServer() {
    // The guard matters: kill() with -1 would signal every process this user may signal. Waiting
    // after the signal reaps the child, so no zombie is left.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    // With an error code remove_all reports a failed removal instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Whether it listens, after a bounded wait for it to start.
  bool listening() const {
    if (pid_ <= 0) return false;
    // Up to 500 tries with 10 ms between them, so about five seconds. Each try opens a new socket,
    // because one whose connect failed cannot portably be used again.
    for (int i = 0; i < 500; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<std::uint16_t>(port_));
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
      ::close(fd);
      if (up) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int port() const { return port_; }

 private:
  static pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    // argv points into the strings of args, which is why args is taken by value and must live
    // until posix_spawnp returns. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptors 1 and 2 go to /dev/null in the child only, which keeps the tool's output out of
    // the test's.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
  }
  static bool run(std::vector<std::string> args) {
    const pid_t pid = spawn(std::move(args));
    int status = 0;
    // pid is checked first because waitpid(-1) would wait for any child. Only a normal exit with
    // code 0 counts as success; death by a signal does not.
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  }

  std::filesystem::path folder_;
  int port_ = 0;
  // Stays -1 until the server is started, and is -1 again if spawning fails; both users test for a
  // value above 0.
  pid_t pid_ = -1;
};

TEST_F(HttpClientTest, HttpsRefusesAServerWhoseCertificateNobodyVouchesFor) {
  UntrustedTlsServer server;
  ASSERT_TRUE(server.listening()) << "the openssl tool (package openssl) runs the TLS server";
  HttpClient client;
  client.setTimeout(5.0);
  ASSERT_TRUE(get(client, "https://127.0.0.1:" + std::to_string(server.port()) + "/"));
  ASSERT_TRUE(frameUntil([&] { return !results.empty(); }));
  EXPECT_FALSE(results[0].succeeded);
  EXPECT_EQ(results[0].statusCode, 0);
  // The word in the reason tells a refused certificate from a time-out or a refused connection,
  // which would also give status 0.
  EXPECT_NE(results[0].errorText.find("certificate"), std::string::npos) << results[0].errorText;
}

}  // namespace
