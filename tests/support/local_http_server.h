// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client and of
// what the game sends: it listens on a port the system picks, records the
// target of every request it reads ("/collect?v=1&..."), and answers with a
// fixed status and body, or holds every request unanswered until told to
// answer (a server that never answers is one that is never told).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(int status = 200, std::string body = "GIF89a");
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;

  // Off: requests are read and recorded but not answered; on again, every
  // held request is answered.
  void setAnswering(bool answering) { answering_ = answering; }

  // Targets of the requests read so far, in the order they arrived.
  std::vector<std::string> targets() const;
  std::size_t requestCount() const;

  // A port on 127.0.0.1 where nothing listens (connections are refused).
  static int closedPort();

 private:
  void serve();

  int listenFd_ = -1;
  int port_ = 0;
  int status_;
  std::string body_;
  std::atomic<bool> answering_{true};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::thread thread_;
};

}  // namespace testing_support
