/*
 * Serves HTTP on loopback from one background thread. The constructor listens before it starts the
 * thread, so a client can connect as soon as the object exists; the destructor raises the stop
 * flag and joins. The thread alone holds the connections, and shares the recorded targets through
 * a mutex and the two switches through atomics. Each pass polls, accepts, reads, answers, then
 * drops what was closed.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

int listenOnLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one; getsockname below tells which.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("bind() on 127.0.0.1 failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// A descriptor of -1 marks a connection already closed, to be swept at the end of the pass.
struct Connection {
  int fd = -1;
  std::string in;
  bool requestRead = false;
};

}  // namespace

LocalHttpServer::LocalHttpServer(int status, std::string body)
    : status_(status), body_(std::move(body)) {
  listenFd_ = listenOnLoopback(port_);
  if (::listen(listenFd_, 64) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("listen() failed");
  }
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // The poll times out after 10 ms, so an idle loop soon sees the flag. The join comes before the
  // close because the thread still polls the listening socket.
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string LocalHttpServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> LocalHttpServer::targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

std::size_t LocalHttpServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_.size();
}

int LocalHttpServer::closedPort() {
  int port = 0;
  const int fd = listenOnLoopback(port);
  ::close(fd);  // bound, never listened on: nothing answers there
  return port;
}

void LocalHttpServer::serve() {
  std::vector<Connection> connections;
  while (!stop_) {
    // Rebuilt each pass: slot 0 is the listener and slot i belongs to connections[i - 1].
    std::vector<pollfd> fds;
    fds.push_back({listenFd_, POLLIN, 0});
    for (const auto& c : connections) fds.push_back({c.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 10);

    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      // Appended at the back, so the slots above still match; the newcomer is first polled in the
      // next pass.
      if (fd >= 0) connections.push_back(Connection{fd, {}, false});
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Connection& c = connections[i - 1];
      char buffer[4096];
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        ::close(c.fd);
        // Only marked here: erasing now would shift the connections behind it away from their
        // slots.
        c.fd = -1;
        continue;
      }
      c.in.append(buffer, static_cast<std::size_t>(n));
      // A header may arrive in pieces, so the search covers all bytes so far; the flag keeps later
      // bytes from recording the request twice.
      if (!c.requestRead && c.in.find("\r\n\r\n") != std::string::npos) {
        c.requestRead = true;
        // "GET /target HTTP/1.1"
        const std::size_t start = c.in.find(' ') + 1;
        // For "GET /collect?v=1 HTTP/1.1" start is 4 and end 16, giving the 12 characters
        // "/collect?v=1".
        const std::size_t end = c.in.find(' ', start);
        std::lock_guard<std::mutex> lock(mutex_);
        targets_.push_back(c.in.substr(start, end - start));
      }
    }
    // Checked every pass, so requests held while this was off are answered soon after it turns on.
    if (answering_) {
      for (auto& c : connections) {
        if (c.fd < 0 || !c.requestRead) continue;
        const std::string reply = "HTTP/1.1 " + std::to_string(status_) + " " + reason(status_) +
                                  "\r\nContent-Length: " + std::to_string(body_.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body_;
        ::send(c.fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c.fd);
        c.fd = -1;
      }
    }
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
  }
  // Requests still held at shutdown are closed without an answer.
  for (auto& c : connections) ::close(c.fd);
}

}  // namespace testing_support
