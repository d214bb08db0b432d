#!/usr/bin/env bash
# Installs what Zeffolo needs, builds it and runs every test: the normal
# build with warnings as errors, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the web page's script in headless Chromium, and
# a short bounded run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh --sound-checks  # tests/sound reads the voices back

jobs=$(nproc 2>/dev/null || echo 2)

echo "== build and test (warnings are errors)"
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "== missing-asset sweep, a seeded sample of 20 files"
bash scripts/asset-sweep.sh 20 7

echo "== the web page's own script in headless Chromium, with a stand-in game"
bash scripts/web-page-test.sh

echo "== the same tests under ASan + UBSan"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== fuzz targets, a short bounded run each"
bash scripts/fuzz.sh 20
