// Screen-view reports: every time a screen is built it sends one GET of the
// analytics measurement protocol (version 1) and forgets it; the outcome
// only reaches the log. Nothing is sent unless a deployment is configured,
// and nothing about the child is ever part of a report.
//
// The deployment comes from "analytics.json" in the data folder, an object
// with the string members "collect_url" (scheme and host, e.g.
// "https://www.google-analytics.com"), "tracking_id", "app_name", "app_id"
// and "app_version"; each may be overridden by the environment variables
// ZEFFOLO_ANALYTICS_URL, ZEFFOLO_ANALYTICS_TRACKING_ID,
// ZEFFOLO_ANALYTICS_APP_NAME, ZEFFOLO_ANALYTICS_APP_ID and
// ZEFFOLO_ANALYTICS_APP_VERSION (a variable that is set wins, even empty).
#pragma once

#include <optional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/scene/layer.h"

namespace engine {
struct HttpResponse;
class HttpClient;
}  // namespace engine

namespace zeffolo {

struct AnalyticsDeployment {
  std::string collectUrl;  // with its scheme, without "/collect"
  std::string trackingId;
  std::string appName = "Your App Name";
  std::string appId = "com.tovimek.yourappanem";
  std::string appVersion = "1.0.0";
};

class GoogleAnalytics : public engine::Layer {
 public:
  static constexpr const char* kDeploymentFile = "analytics.json";
  static constexpr const char* kRequestTag = "POST test1";

  static std::shared_ptr<GoogleAnalytics> create();
  bool init() override;

  // What a screen calls once from its creation step: a sender becomes a
  // child of `screen` (which owns it) and reports `screenName`.
  static void reportScreen(engine::Node& screen, const char* screenName);

  // Builds and sends one screen-view request (nothing without a deployment).
  void call_google_analytics(const char* screenName);
  // The HTTP client's completion callback, on the main thread.
  void onHttpRequestCompleted(engine::HttpClient* sender, const engine::HttpResponse* response);

  // Reads the deployment from the data folder and the environment and logs
  // one line saying where reports go, or that none are sent. At launch.
  static void loadDeployment();
  // The deployment in use; none: nothing is sent.
  static const std::optional<AnalyticsDeployment>& deployment();
  static void setDeployment(std::optional<AnalyticsDeployment> deployment);

  // The request URL for one screen view in a window of `windowSize` pixels.
  static std::string screenViewUrl(const AnalyticsDeployment& deployment, engine::Size windowSize,
                                   const std::string& screenName);
  // Every byte but the unreserved ones (letters, digits, "-._~") as %XX.
  static std::string percentEncode(const std::string& value);
};

}  // namespace zeffolo
