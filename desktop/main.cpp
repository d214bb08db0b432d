// `zeffolo`: the game in a window, or headless with a script (--headless).
#include <cstdio>

#include "desktop/frame_bench.h"
#include "desktop/host_setup.h"
#include "desktop/hosts.h"
#include "desktop/stop_signal.h"
#include "engine/base/log.h"
#include "engine/base/memory.h"
#include "game/app/create_application.h"
#include "game/core/voice_pack.h"
#include "game/platform/host.h"

int main(int argc, char** argv) {
  zeffolo::desktop::StartupClock::shared().begin();
  engine::tuneAllocatorForLongRuns();
  auto options = zeffolo::desktop::parseOptions(argc, argv);
  if (!options) return 2;
  if (options->help) {
    zeffolo::desktop::printUsage(stdout);
    return 0;
  }
  const auto assets =
      zeffolo::desktop::findAssetRoot(options->assets, argc > 0 ? argv[0] : nullptr);
  if (assets.root.empty()) {
    std::fprintf(stderr,
                 "zeffolo: the game's files (images/, sounds/, ...) are "
                 "not in %s; looked in:\n",
                 options->assets.empty() ? "any of the usual places" : "the --assets folder");
    for (const auto& place : assets.tried) {
      const std::string missing = zeffolo::desktop::missingGameParts(place);
      std::fprintf(stderr, "  %s (%s)\n", place.c_str(), missing.c_str());
    }
    if (options->assets.empty())
      std::fprintf(stderr, "zeffolo: --assets DIR names the folder that holds them\n");
    return 2;
  }
  if (!zeffolo::desktop::prepareFolders(*options)) return 2;
  zeffolo::desktop::configureFiles(assets.root, options->data);
  // The splash's picture decodes while the host opens its devices.
  zeffolo::prepareLaunch();

  // This program is the game's whole host: there is no Java side to call.
  zeffolo::setHost(zeffolo::Host::Desktop);
  engine::setLogLevel(options->verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
  engine::logDebug("Game files from %s", assets.root.c_str());
  // A note for a developer, not a parent: the game runs whole without it.
  engine::logDebug("No Java side here: calls meant for it are recorded, not sent");

  if (options->voicesInOwnLanguage) zeffolo::setVoicesInOwnLanguage(*options->voicesInOwnLanguage);
  zeffolo::desktop::installStopSignals();
  const int status = options->headless ? zeffolo::desktop::runHeadlessHost(*options)
                                       : zeffolo::desktop::runWindowHost(*options);
  if (!zeffolo::desktop::stopRequested()) return status;
  std::fprintf(stderr, "zeffolo: stopped by signal %d; the settings are saved\n",
               zeffolo::desktop::stoppedExitCode() - 128);
  return zeffolo::desktop::stoppedExitCode();
}
