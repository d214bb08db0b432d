// The HTTP client of the web page. The page sends nothing: libcurl is not
// built for the browser, and screen views stay off there (no deployment can
// be configured in a page). Every request still gets its one answer, a
// failure, at the start of a later frame, as the worker would deliver it.
#include "engine/net/http_client.h"

#include <utility>

#include "engine/scene/director.h"

namespace engine {

namespace detail {
struct HttpWorkerState {};
}  // namespace detail

HttpClient& HttpClient::shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : callbacks_(std::make_shared<CallbackTable>()) {
  Director::shared();
}

void HttpClient::startWorker() {}

bool HttpClient::send(HttpRequest request, Callback onComplete) {
  const std::uint64_t id = nextId_++;
  callbacks_->emplace(id, std::move(onComplete));
  HttpResponse r;
  r.url = std::move(request.url);
  r.tag = std::move(request.tag);
  r.errorText = "the web page sends no requests";
  post(callbacks_, id, std::move(r));
  return true;
}

void HttpClient::shutdown() {
  auto old = std::move(callbacks_);
  callbacks_ = std::make_shared<CallbackTable>();
  old.reset();
}

}  // namespace engine
