// Asynchronous HTTP GET. Transfers run on a worker thread of the client's
// own; every result comes back on the main thread, through the director's
// task queue, at the start of a frame. Nothing here ever blocks a frame.
//
// Bounds: at most kMaxInFlight transfers at once and kMaxWaiting queued
// behind them; a request beyond that is dropped with a log line and its
// callback never runs. Each transfer gives up after the time-out (seconds,
// connecting included).
//
// Only "http://" and "https://" URLs are fetched, each with the scheme it
// names; https always verifies the server's certificate and host name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace engine {

struct HttpRequest {
  // What a caller keeps of an answer unless it asks for more: a few
  // kilobytes. Bytes.
  static constexpr std::size_t kDefaultMaxBody = 4096;

  std::string url;
  // Given back in the response; the client does not read it.
  std::string tag;
  // An answer longer than this is cut off where it passes the limit and
  // counts as a failed transfer: a server, or something posing as one, must
  // not fill the game's memory. Bytes.
  std::size_t maxBodyBytes = kDefaultMaxBody;
};

struct HttpResponse {
  std::string url;
  std::string tag;
  // True when the server answered, whatever the status: a 404 is an answer.
  // False for a transport failure: refused, timed out, unreachable, TLS
  // refused, a URL the client does not fetch, an answer longer than the
  // request's maxBodyBytes (statusCode then says what the server answered).
  bool succeeded = false;
  long statusCode = 0;    // 0 without an answer
  std::string errorText;  // why the transfer failed; empty on success
  std::string body;       // the bytes of the answer as they came; empty on failure
};

namespace detail {
struct HttpWorkerState;
}

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  static constexpr std::size_t kMaxInFlight = 4;
  static constexpr std::size_t kMaxWaiting = 16;
  static constexpr double kDefaultTimeout = 10.0;

  // The process-wide client. It is made after the director, so it goes
  // first at exit: its worker aborts what is still running before the
  // director's queue is torn down.
  static HttpClient& shared();

  HttpClient();
  // Shuts down (see shutdown()).
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Main thread. Queues a GET; `onComplete` runs once, later, on the main
  // thread, unless the client is shut down first. Returns false, logs a line
  // and drops the callback (unrun) when the queue is full.
  bool send(HttpRequest request, Callback onComplete);

  // Seconds a transfer may take, for requests sent from now on.
  void setTimeout(double seconds);
  double timeout() const { return timeoutSeconds_; }

  // Requests accepted whose callback has not run yet (main thread).
  std::size_t pendingCount() const { return callbacks_ ? callbacks_->size() : 0; }

  // Main thread. Aborts every transfer, stops the worker and drops every
  // callback that has not run, without running it; results already queued
  // for the main thread are dropped too. The next send() starts again.
  void shutdown();

 private:
  using CallbackTable = std::map<std::uint64_t, Callback>;

  // Hands a result to the director's queue; the task finds its callback in
  // `table` on the main thread, or nothing after a shutdown.
  static void post(std::weak_ptr<CallbackTable> table, std::uint64_t id, HttpResponse response);
  void startWorker();

  double timeoutSeconds_ = kDefaultTimeout;
  std::uint64_t nextId_ = 1;
  // Main thread only. Results posted to the director hold it too and find
  // their callback in it; shutdown() swaps in a new table, so results of an
  // earlier run find nothing.
  std::shared_ptr<CallbackTable> callbacks_;
  std::shared_ptr<detail::HttpWorkerState> state_;
  std::thread worker_;
};

}  // namespace engine
