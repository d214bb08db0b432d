#!/usr/bin/env bash
# The game in a web page: installs what the page needs (first time only,
# saying what it installs), builds its libraries and the game with
# emscripten, and serves the page (scripts/web_serve.py: precompressed
# files, only the page's folder). The page uses no threads, so it needs no
# cross-origin isolation headers.
#
#   bash scripts/web.sh               build and serve on 127.0.0.1, port 8000
#   bash scripts/web.sh --port N      serve on port N
#   bash scripts/web.sh --lan         serve on the local network too: prints
#                                     the address to type on the tablet and
#                                     its QR code
#   bash scripts/web.sh --lan --cert FILE --key FILE
#                                     the same over https, with a certificate
#                                     the tablet trusts: what a tablet needs
#                                     to keep the game for offline play and
#                                     put it on its home screen
#   bash scripts/web.sh --build-only  build, print the page's folder, stop
#
# JOBS=N sets the parallel jobs (default 3). The page lands in build/web/page.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
port=8000
serve=1
lan=0
cert=""
key=""
usage="usage: bash scripts/web.sh [--port N] [--lan] [--cert FILE --key FILE] [--build-only]"
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [[ "${2:-}" =~ ^[0-9]{1,5}$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
        { echo "web: --port takes a number 1-65535" >&2; exit 2; }
      port="$2"; shift 2 ;;
    --lan) lan=1; shift ;;
    --cert) cert="${2:?$usage}"; shift 2 ;;
    --key) key="${2:?$usage}"; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
if { [ -n "$cert" ] && [ -z "$key" ]; } || { [ -z "$cert" ] && [ -n "$key" ]; }; then
  echo "web: --cert and --key go together" >&2; exit 2
fi
jobs="${JOBS:-3}"

if ! command -v emcc >/dev/null || ! command -v dpkg-source >/dev/null ||
   ! command -v ninja >/dev/null || ! command -v pkg-config >/dev/null ||
   ! command -v rsvg-convert >/dev/null || ! /usr/bin/python3 -c "import fontTools, brotli" 2>/dev/null; then
  echo "web: installing the Debian packages the page needs (bash scripts/install-deps.sh --web:" \
       "emscripten, dpkg-dev, which may upgrade dpkg with it, Chromium and the page's tools)"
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
# What goes over the line before the first frame (compressed as sent), and
# what follows behind the title screen.
sent() { if [ -f "$1.gz" ]; then stat -c %s "$1.gz"; else stat -c %s "$1"; fi; }
first=$(( $(sent "$page/index.html") + $(sent "$page/zeffolo.js") + $(sent "$page/zeffolo.wasm") +
          $(sent "$page/assets.json") + $(sent "$page/assets-title.bin") ))
behind=$(sent "$page/assets-rest.bin")
voices=$(du -sb "$page/voices" | cut -f1)
awk -v first="$first" -v behind="$behind" -v voices="$voices" 'BEGIN {
  printf "web: first load %.2f MB (gzip), %.2f MB more behind the title screen; voice packs %.1f MB in all, fetched one language at a time\n",
         first / 1e6, behind / 1e6, voices / 1e6 }'
if [ "$serve" = 0 ]; then
  echo "web: page in $page"
  exit 0
fi

bind=127.0.0.1
scheme=http
[ -n "$cert" ] && scheme=https
tls=()
[ -n "$cert" ] && tls=(--cert "$cert" --key "$key")
if [ "$lan" = 1 ]; then
  bind=0.0.0.0
  # The address other machines of the home network reach this one by: the
  # source address of the route out.
  address="$(ip -4 route get 1.1.1.1 2>/dev/null | sed -n 's/.* src \([0-9.]*\).*/\1/p' | head -n1)"
  [ -n "$address" ] || address="$(hostname -I 2>/dev/null | awk '{print $1}')"
  [ -n "$address" ] || { echo "web: no address on the local network found" >&2; exit 1; }
  url="$scheme://$address:$port/"
  echo "web: serving $url on the local network (and http://127.0.0.1:$port/ here); Ctrl+C stops"
  echo "web: on the tablet, type that address or scan this code:"
  if command -v qrencode >/dev/null; then
    qrencode -t UTF8 -m 2 "$url"
  else
    echo "web: (no QR code: qrencode is missing; bash scripts/install-deps.sh --web installs it)"
  fi
  if [ "$scheme" = http ]; then
    echo "web: over plain http a tablet plays the page but keeps nothing for offline play and offers"
    echo "     no home-screen app: browsers allow that from https or from the machine itself."
    echo "     Give --cert FILE --key FILE (a certificate the tablet trusts) for that."
  fi
else
  echo "web: serving $scheme://127.0.0.1:$port/ (Ctrl+C stops; --lan for a tablet on the home network)"
fi
exec /usr/bin/python3 "$root/scripts/web_serve.py" --page "$page" --port "$port" --bind "$bind" "${tls[@]}"
