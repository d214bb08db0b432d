#!/usr/bin/env bash
# Installs what Zeffolo needs, builds it and runs every test: the normal
# build with warnings as errors, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the web page's script in headless Chromium, and
# a short bounded run of each fuzz target. Each part says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/install-deps.sh --sound-checks  # tests/sound reads the voices back

jobs=$(nproc 2>/dev/null || echo 2)

# Where the machine has a compiler cache, every build goes through it, kept
# between runs: a second run compiles only what changed since the first.
# Without one, every file is compiled, as before.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
  # A clone in another folder may take the objects too: the folder a file
  # was compiled in only names the debug information's home.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi

# Starts a part: says how long the one before took, and the total so far.
part_start=$SECONDS
part() {
  if [ -n "${part_name:-}" ]; then
    echo "== took $((SECONDS - part_start)) s: $part_name (all so far: $SECONDS s)"
  fi
  part_name=$1
  part_start=$SECONDS
  echo "== $1"
}
trap '[ -z "${part_name:-}" ] || echo "== took $((SECONDS - part_start)) s: $part_name (all: $SECONDS s)"' EXIT

part "build and test (warnings are errors)"
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

part "missing-asset sweep, a seeded sample of 20 files"
bash scripts/asset-sweep.sh 20 7

part "the web page's own script in headless Chromium, with a stand-in game"
bash scripts/web-page-test.sh

part "the same tests under ASan + UBSan"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

part "fuzz targets, a short bounded run each"
bash scripts/fuzz.sh 20
