#include "game/platform/google_analytics.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"
#include "engine/scene/director.h"

namespace zeffolo {
namespace {

// The one deployment that loading, sending and the accessors share. As a function-local static it
// is built on first use, so it does not depend on the initialisation order of other globals.
std::optional<AnalyticsDeployment>& currentDeployment() {
  static std::optional<AnalyticsDeployment> deployment;
  return deployment;
}

// The pointer to member lets the file pass and the environment pass walk the same table, so a new
// string setting needs one more row and no new code in either.
struct Setting {
  const char* fileKey;
  const char* environment;
  std::string AnalyticsDeployment::*field;
};

constexpr const char* kUrlVariable = "ZEFFOLO_ANALYTICS_URL";

const Setting kSettings[] = {
    {"collect_url", kUrlVariable, &AnalyticsDeployment::collectUrl},
    {"tracking_id", "ZEFFOLO_ANALYTICS_TRACKING_ID", &AnalyticsDeployment::trackingId},
    {"app_name", "ZEFFOLO_ANALYTICS_APP_NAME", &AnalyticsDeployment::appName},
    {"app_id", "ZEFFOLO_ANALYTICS_APP_ID", &AnalyticsDeployment::appId},
    {"app_version", "ZEFFOLO_ANALYTICS_APP_VERSION", &AnalyticsDeployment::appVersion},
};

bool startsWithScheme(const std::string& url, const std::string& scheme) {
  if (url.size() <= scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    // Only the URL's letters are lowered, so `scheme` must be given in lower case. The cast is
    // needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

// Scheme, host and perhaps a port or a path; the game adds "/collect?...".
// A query, a fragment, blanks or control characters would change the
// request line, so such a URL is refused rather than sent.
bool usableCollectUrl(const std::string& url) {
  const std::size_t schemeLength = startsWithScheme(url, "https://")  ? 8
                                   : startsWithScheme(url, "http://") ? 7
                                                                      : 0;
  if (schemeLength == 0) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // The upper bound also refuses every non-ASCII byte, so an international host name has to be
    // configured in its ASCII form.
    if (u <= 0x20 || u >= 0x7f || c == '?' || c == '#') return false;
  }
  return url[schemeLength] != '/';
}

// The URL as the log may show it: a user name or password before the host
// is left out.
std::string forLog(const std::string& url) {
  const std::size_t start = url.find("://");
  if (start == std::string::npos) return url;
  const std::size_t hostEnd = url.find('/', start + 3);
  const std::size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start + 3) + "***@" + url.substr(at + 1);
}

// Fills `deployment` from the file's members, if there is a file; a file or
// a member that cannot be used is said so in the log and left out.
void readFile(const std::string& folder, AnalyticsDeployment& deployment) {
  if (folder.empty()) return;
  const std::filesystem::path path =
      std::filesystem::path(folder) / GoogleAnalytics::kDeploymentFile;
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined is treated like an
  // absent file, which is normal and not logged.
  if (!std::filesystem::exists(path, ec)) return;
  auto text = engine::Files::shared().readText(path.string());
  if (!text) {
    engine::log("Analytics: %s in the data folder cannot be read; its values are not used",
                GoogleAnalytics::kDeploymentFile);
    return;
  }
  // With exceptions turned off, malformed text yields a discarded value, which is not an object,
  // so the next check covers both cases.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::log("Analytics: %s in the data folder is not a JSON object; its values are not used",
                GoogleAnalytics::kDeploymentFile);
    return;
  }
  for (const Setting& s : kSettings) {
    auto it = json.find(s.fileKey);
    if (it == json.end()) continue;
    if (!it->is_string()) {
      engine::log("Analytics: \"%s\" in %s is not a string; it is not used", s.fileKey,
                  GoogleAnalytics::kDeploymentFile);
      continue;
    }
    // A member that is present replaces the default even when it is an empty string; absent or
    // unusable members leave it standing.
    deployment.*s.field = it->get<std::string>();
  }
}

// The bytes of an answer as one log line: printable ASCII as it is, every
// other byte as \xNN.
std::string printable(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0x0f];
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<GoogleAnalytics> GoogleAnalytics::create() {
  return engine::makeNode<GoogleAnalytics>();
}

bool GoogleAnalytics::init() {
  if (!engine::Layer::init()) return false;
  // It handles no touch; enabled, it lets every touch pass as any layer does.
  setTouchEnabled(true);
  return true;
}

void GoogleAnalytics::reportScreen(engine::Node& screen, const char* screenName) {
  auto sender = create();
  if (!sender) return;
  screen.addChild(sender);
  sender->call_google_analytics(screenName);
}

void GoogleAnalytics::loadDeployment() {
  // Everything is gathered in a local value and published only after the checks, so a partly read
  // deployment is never in use.
  AnalyticsDeployment d;
  readFile(engine::Files::shared().writablePath(), d);
  for (const Setting& s : kSettings) {
    if (const char* value = std::getenv(s.environment)) d.*s.field = value;
  }
  while (!d.collectUrl.empty() && d.collectUrl.back() == '/') d.collectUrl.pop_back();

  if (d.collectUrl.empty()) {
    engine::log(
        "Analytics: no collection URL configured (%s in the data folder or %s); screen "
        "views are not sent",
        kDeploymentFile, kUrlVariable);
    setDeployment(std::nullopt);
  } else if (!usableCollectUrl(d.collectUrl)) {
    engine::log(
        "Analytics: the collection URL \"%s\" is not an http:// or https:// host; screen "
        "views are not sent",
        forLog(d.collectUrl).c_str());
    setDeployment(std::nullopt);
  } else if (d.trackingId.empty()) {
    engine::log("Analytics: no tracking id configured; screen views are not sent");
    setDeployment(std::nullopt);
  } else {
    engine::log("Analytics: screen views go to %s", forLog(d.collectUrl).c_str());
    setDeployment(std::move(d));
  }
}

const std::optional<AnalyticsDeployment>& GoogleAnalytics::deployment() {
  return currentDeployment();
}

// Stores the value without the checks and trimming of loadDeployment: a collectUrl ending in "/"
// would give "//collect" in the request.
void GoogleAnalytics::setDeployment(std::optional<AnalyticsDeployment> deployment) {
  currentDeployment() = std::move(deployment);
}

std::string GoogleAnalytics::percentEncode(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // Where char is signed, a byte above 0x7f would be negative, which isalnum must not receive
    // and which would index kHex out of range. A blank (0x20) becomes "%20", and the two UTF-8
    // bytes C3 A9 become "%C3%A9".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0x0f];
    }
  }
  return out;
}

std::string GoogleAnalytics::screenViewUrl(const AnalyticsDeployment& d, engine::Size windowSize,
                                           const std::string& screenName) {
  // The casts drop fractions, so a width of 1024.6 is reported as 1024.
  const int width = static_cast<int>(windowSize.width);
  const int height = static_cast<int>(windowSize.height);
  const std::string resolution = std::to_string(width) + "x" + std::to_string(height);
  // The client id depends on the deployment alone, so all installations with the same settings
  // report the same one.
  const std::string clientId = d.appName + d.trackingId;
  std::string url = d.collectUrl;
  // Each inserted value is encoded by itself while the separators stay plain; an '&' in a screen
  // name becomes "%26" and cannot start another parameter.
  url += "/collect?v=1&ul=en-us&t=appview&sr=" + percentEncode(resolution);
  url += "&an=" + percentEncode(d.appName);
  url += "&a=448166238&tid=" + percentEncode(d.trackingId);
  url += "&aid=" + percentEncode(d.appId);
  url += "&cid=" + percentEncode(clientId);
  url += "&_u=.sB&av=" + percentEncode(d.appVersion);
  url += "&_v=ma1b3&cd=" + percentEncode(screenName);
  url += "&qt=2500&z=185";
  return url;
}

void GoogleAnalytics::call_google_analytics(const char* screenName) {
  const auto& d = deployment();
  if (!d || !screenName) return;
  engine::HttpRequest request;
  // The window size in design units, as the screens see it: 1024x768.
  request.url = screenViewUrl(*d, engine::Director::shared().visibleSize(), screenName);
  request.tag = kRequestTag;
  // The callback keeps this sender alive until its answer has been handled.
  auto self = std::static_pointer_cast<GoogleAnalytics>(shared_from_this());
  engine::HttpClient::shared().send(std::move(request), [self](const engine::HttpResponse& r) {
    self->onHttpRequestCompleted(&engine::HttpClient::shared(), &r);
  });
}

void GoogleAnalytics::onHttpRequestCompleted(engine::HttpClient* sender,
                                             const engine::HttpResponse* response) {
  (void)sender;
  if (!response) return;
  if (!response->tag.empty()) engine::log("%s completed", response->tag.c_str());
  const int status = static_cast<int>(response->statusCode);
  engine::log("response code: %d", status);
  char statusText[64] = {};
  std::snprintf(statusText, sizeof statusText, "HTTP Status Code: %d, tag = %s", status,
                response->tag.c_str());
  engine::log("response code: %s", statusText);
  if (status == 200 && response->succeeded) engine::log("Success. Thank You");
  if (!response->succeeded) {
    engine::log("response failed");
    engine::log("error buffer: %s", response->errorText.c_str());
    return;
  }
  // A screen view's answer means nothing to the game: the client keeps a
  // few kilobytes of it at most, and only the debug log shows them, with
  // anything unprintable escaped so that a server cannot write control
  // sequences to a terminal.
  if (engine::logLevel() == engine::LogLevel::Debug)
    engine::logLine("Http Test, dump data: " + printable(response->body), engine::LogLevel::Debug);
}

}  // namespace zeffolo
