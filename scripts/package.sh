#!/usr/bin/env bash
# Builds the .deb of Zeffolo (Debian 12): the program, its files, the menu
# entry and icons, depending on Debian's runtime packages. Then:
#   sudo apt install ./build/package/zeffolo_<version>_amd64.deb
# Needs what `bash scripts/install-deps.sh` installs (dpkg-dev among it).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=build/package
# A build of the program alone, for /usr, that looks for its files where the
# package puts them and not in this source tree.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZEFFOLO_BUILD_TESTS=OFF -DZEFFOLO_BUILD_BENCH=OFF -DZEFFOLO_BUILD_JNI=OFF \
  -DZEFFOLO_SOURCE_TREE_ASSETS=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target zeffolo
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/zeffolo_*.deb | head -n1)
echo "Built $deb; install it with:"
echo "  sudo apt install ./$deb"
