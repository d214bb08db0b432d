// `zeffolo`: the game in a window, or headless with a script (--headless).
#include <cstdio>

#include "desktop/host_setup.h"
#include "desktop/hosts.h"
#include "game/core/voice_pack.h"

int main(int argc, char** argv) {
  auto options = zeffolo::desktop::parseOptions(argc, argv);
  if (!options) return 2;
  const std::string assets =
      zeffolo::desktop::findAssetRoot(options->assets, argc > 0 ? argv[0] : nullptr);
  if (assets.empty()) {
    std::fprintf(stderr, "zeffolo: no assets folder found%s%s\n",
                 options->assets.empty() ? "" : " at ", options->assets.c_str());
    return 2;
  }
  zeffolo::desktop::configureFiles(assets, options->data);
  if (options->voicesInOwnLanguage) zeffolo::setVoicesInOwnLanguage(*options->voicesInOwnLanguage);
  return options->headless ? zeffolo::desktop::runHeadlessHost(*options)
                           : zeffolo::desktop::runWindowHost(*options);
}
