#!/usr/bin/env bash
# The game in a web page: installs what the page needs (first time only),
# builds its libraries and the game with emscripten, and serves the page on
# 127.0.0.1 with Python's http.server. The page uses no threads, so it needs
# no cross-origin isolation headers.
#
#   bash scripts/web.sh               build and serve on port 8000
#   bash scripts/web.sh --port N      serve on port N
#   bash scripts/web.sh --build-only  build, print the page's folder, stop
#
# JOBS=N sets the parallel jobs (default 3). The page lands in build/web/page.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
port=8000
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: bash scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
jobs="${JOBS:-3}"

if ! command -v emcc >/dev/null || ! command -v dpkg-source >/dev/null ||
   ! command -v ninja >/dev/null || ! command -v pkg-config >/dev/null; then
  bash "$root/scripts/install-deps.sh" --web
fi
# emcc's JavaScript tools need Debian's node modules (acorn), which a node
# from elsewhere on the PATH does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

JOBS="$jobs" bash "$root/scripts/web-deps.sh"

build="$root/build/web"
if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$jobs"

page="$build/page"
first=$(du -cb "$page/index.html" "$page/zeffolo.js" "$page/zeffolo.wasm" "$page/zeffolo.data" |
        tail -n1 | cut -f1)
voices=$(du -sb "$page/voices" | cut -f1)
awk -v first="$first" -v voices="$voices" 'BEGIN {
  printf "web: first load %.1f MB; voice packs %.1f MB in all, fetched one language at a time\n",
         first / 1e6, voices / 1e6 }'
if [ "$serve" = 0 ]; then
  echo "web: page in $page"
  exit 0
fi
echo "web: serving http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
