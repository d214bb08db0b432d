// What the HTTP client does the same way wherever it runs: its time limit,
// and handing each answer to its callback on the main thread, at the start
// of a later frame. The transport (libcurl on a worker, or the web page's
// stand-in) is in its own file.
#include <algorithm>
#include <utility>

#include "engine/net/http_client.h"
#include "engine/scene/director.h"

namespace engine {

HttpClient::~HttpClient() {
  shutdown();
}

void HttpClient::setTimeout(double seconds) {
  if (!(seconds > 0.0)) return;
  timeoutSeconds_ = std::min(seconds, 86400.0);
}

void HttpClient::post(std::weak_ptr<CallbackTable> table, std::uint64_t id, HttpResponse response) {
  Director* director = Director::instance();
  if (!director) return;
  director->post([table = std::move(table), id, response = std::move(response)]() {
    auto callbacks = table.lock();
    if (!callbacks) return;
    auto it = callbacks->find(id);
    if (it == callbacks->end()) return;
    Callback callback = std::move(it->second);
    callbacks->erase(it);
    if (callback) callback(response);
  });
}

}  // namespace engine
