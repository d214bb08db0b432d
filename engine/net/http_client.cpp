#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/director.h"

namespace engine {
namespace detail {

struct HttpJob {
  std::uint64_t id = 0;
  HttpRequest request;
  long timeoutMs = 0;
};

// What the main thread and the worker share. The worker reads `deliver`
// without the lock: it is set before the worker starts and never changes.
struct HttpWorkerState {
  std::mutex mutex;
  std::deque<HttpJob> waiting;
  std::size_t inFlight = 0;
  bool stopping = false;
  CURLM* multi = nullptr;
  std::function<void(std::uint64_t, HttpResponse)> deliver;
};

}  // namespace detail

namespace {

using detail::HttpJob;
using detail::HttpWorkerState;

struct Transfer {
  HttpJob job;
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string body;
  bool bodyTooLarge = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (n > transfer->job.request.maxBodyBytes - transfer->body.size()) {
    // Returning less than was handed over makes libcurl end the transfer.
    transfer->bodyTooLarge = true;
    return 0;
  }
  transfer->body.append(data, n);
  return n;
}

bool hasScheme(const std::string& url, const char* scheme) {
  const std::size_t n = std::char_traits<char>::length(scheme);
  if (url.size() <= n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

bool fetchable(const std::string& url) {
  return hasScheme(url, "http://") || hasScheme(url, "https://");
}

// Sets up one transfer; false when libcurl refuses an option.
bool configure(Transfer& t) {
  CURL* e = t.easy;
  bool ok = curl_easy_setopt(e, CURLOPT_URL, t.job.request.url.c_str()) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
  // Only the scheme the URL names, and no redirect to another one.
  ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
  // Worker thread: no signals for time-outs.
  ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.job.timeoutMs) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &appendBody) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
  ok = ok && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700
  // An aborted transfer does not wait for a name look-up still running.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
  return ok;
}

HttpResponse responseOf(Transfer& t, CURLcode result) {
  HttpResponse r;
  r.url = std::move(t.job.request.url);
  r.tag = std::move(t.job.request.tag);
  if (t.bodyTooLarge) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.statusCode = status;
    r.errorText = "the answer is longer than " + std::to_string(t.job.request.maxBodyBytes) +
                  " bytes; the rest was not read";
  } else if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.succeeded = true;
    r.statusCode = status;
    r.body = std::move(t.body);
  } else {
    r.errorText = t.errorBuffer[0] != '\0' ? t.errorBuffer : curl_easy_strerror(result);
  }
  return r;
}

void finish(HttpWorkerState& s, std::unique_ptr<Transfer> t, CURLcode result) {
  HttpResponse response = responseOf(*t, result);
  const std::uint64_t id = t->job.id;
  if (t->easy) {
    curl_multi_remove_handle(s.multi, t->easy);
    curl_easy_cleanup(t->easy);
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.inFlight;
  }
  s.deliver(id, std::move(response));
}

void runWorker(std::shared_ptr<HttpWorkerState> state) {
  HttpWorkerState& s = *state;
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<HttpJob> starting;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.stopping) break;
      while (s.inFlight < HttpClient::kMaxInFlight && !s.waiting.empty()) {
        starting.push_back(std::move(s.waiting.front()));
        s.waiting.pop_front();
        ++s.inFlight;
      }
    }
    for (HttpJob& job : starting) {
      auto t = std::make_unique<Transfer>();
      t->job = std::move(job);
      t->easy = curl_easy_init();
      if (!t->easy || !configure(*t) || curl_multi_add_handle(s.multi, t->easy) != CURLM_OK) {
        finish(s, std::move(t), CURLE_FAILED_INIT);
        continue;
      }
      CURL* easy = t->easy;
      active.emplace(easy, std::move(t));
    }

    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    bool finished = false;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active.find(msg->easy_handle);
      if (it == active.end()) continue;
      const CURLcode result = msg->data.result;
      std::unique_ptr<Transfer> t = std::move(it->second);
      active.erase(it);
      finish(s, std::move(t), result);
      finished = true;
    }
    // A finished transfer makes room for a waiting one at once. Otherwise
    // sleep until a socket is ready, a new request or shutdown wakes us
    // (curl_multi_wakeup), or a second has passed.
    if (!finished) curl_multi_poll(s.multi, nullptr, 0, 1000, nullptr);
  }
  // Quitting: every transfer still running is abandoned, its socket closed.
  for (auto& [easy, t] : active) {
    curl_multi_remove_handle(s.multi, easy);
    curl_easy_cleanup(easy);
  }
}

}  // namespace

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : callbacks_(std::make_shared<CallbackTable>()) {
  // Statics die in the reverse order of their making: the director must
  // still be there when this client's worker is stopped.
  Director::shared();
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void HttpClient::startWorker() {
  auto state = std::make_shared<detail::HttpWorkerState>();
  state->multi = curl_multi_init();
  if (!state->multi) {
    log("HTTP: libcurl gave no multi handle; requests fail");
    return;
  }
  // The worker hands each result to the director's queue; the task holds the
  // callback table weakly and finds the callback only on the main thread.
  std::weak_ptr<CallbackTable> table = callbacks_;
  state->deliver = [table](std::uint64_t id, HttpResponse response) {
    post(table, id, std::move(response));
  };
  state_ = state;
  worker_ = std::thread(runWorker, std::move(state));
}

bool HttpClient::send(HttpRequest request, Callback onComplete) {
  const std::uint64_t id = nextId_++;
  // A failure found here still comes back at a frame, like any other result.
  auto failLater = [&](const char* why) {
    callbacks_->emplace(id, std::move(onComplete));
    HttpResponse r;
    r.url = std::move(request.url);
    r.tag = std::move(request.tag);
    r.errorText = why;
    post(callbacks_, id, std::move(r));
    return true;
  };
  if (!fetchable(request.url)) return failLater("only http:// and https:// URLs are fetched");
  if (!state_) startWorker();
  if (!state_) return failLater("no HTTP worker");
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->inFlight + state_->waiting.size() >= kMaxInFlight + kMaxWaiting) {
      log("HTTP: %zu requests in flight and %zu waiting; request \"%s\" dropped", state_->inFlight,
          state_->waiting.size(), request.tag.c_str());
      return false;
    }
    HttpJob job;
    job.id = id;
    job.request = std::move(request);
    job.timeoutMs = std::max(1L, std::lround(timeoutSeconds_ * 1000.0));
    state_->waiting.push_back(std::move(job));
  }
  callbacks_->emplace(id, std::move(onComplete));
  curl_multi_wakeup(state_->multi);
  return true;
}

void HttpClient::shutdown() {
  if (state_) {
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->stopping = true;
    }
    curl_multi_wakeup(state_->multi);
    if (worker_.joinable()) worker_.join();
    curl_multi_cleanup(state_->multi);
    state_.reset();
  }
  // Callbacks go here, on the main thread, with whatever they hold.
  auto old = std::move(callbacks_);
  callbacks_ = std::make_shared<CallbackTable>();
  old.reset();
}

}  // namespace engine
