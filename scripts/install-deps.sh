#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Zeffolo
# needs. Safe to run again: it installs only what dpkg says is missing.
# Pass --generator to add the tools that regenerate the assets as well, and
# --web for what builds and tests the web page (scripts/web.sh), and
# --browser for the browser alone, which tests the page's own script
# (scripts/web-page-test.sh), and --sound-checks for what the sound tests
# read the shipped voices back with (scripts/test.sh runs it).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev libdeflate-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev zlib1g-dev
  ca-certificates openssl
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils
  strace
  # The .deb (scripts/package.sh: dpkg-shlibdeps finds its dependencies) and
  # the checks of its menu entry and metainfo.
  dpkg-dev desktop-file-utils appstream
  # The compiler cache scripts/test.sh uses where a machine has one.
  ccache
)
# The browser tests drive Debian's Chromium through its driver from Python.
browser=(chromium chromium-driver python3 python3-selenium)
# The page test assembles the page with its icons (web/make_icons.py).
browser+=(librsvg2-bin)
if [ "${1:-}" = "--browser" ]; then
  packages=("${browser[@]}")
fi
if [ "${1:-}" = "--web" ]; then
  # emscripten compiles the game and its libraries (scripts/web-deps.sh
  # unpacks their Debian sources with dpkg-source).
  packages+=(emscripten dpkg-dev "${browser[@]}")
  # The page's faces cut to the game's letters, its icons drawn from our art,
  # its files precompressed (web/pack_assets.py, make_icons.py,
  # finish_page.py), and the QR code web.sh --lan prints for a tablet.
  packages+=(python3-fonttools python3-brotli librsvg2-bin qrencode)
fi
# --sound-checks: what the test command's sound checks need (tests/sound):
# the synthesizers the shipped voices are read back from and made again
# with, the encoders, and the recogniser.
if [ "${1:-}" = "--sound-checks" ]; then
  packages=(python3 espeak-ng flite festival festival-czech festvox-czech-krb
            festvox-suopuhe-lj festvox-italp16k festvox-kallpc16k festvox-us-slt-hts
            sox libsox-fmt-all lame ffmpeg
            pocketsphinx pocketsphinx-en-us)
fi
if [ "${1:-}" = "--generator" ]; then
  packages+=(librsvg2-bin imagemagick espeak-ng sox libsox-fmt-all lame ffmpeg
             fluidsynth fluid-soundfont-gm fonts-comfortaa fonts-dejavu-core python3)
  # The language names' own scripts, cut down by fontTools (tools/art/script_fonts.py).
  packages+=(fonts-noto-core fonts-noto-cjk python3-fonttools)
  # The voice of every English word (tools/sound/voices.py).
  packages+=(flite)
  # The other English voices the recognition check scores against it, and the
  # recogniser itself (tools/sound/check.py).
  packages+=(festival festvox-us-slt-hts festvox-kallpc16k festvox-kdlpc16k
             pocketsphinx pocketsphinx-en-us)
  # Festival's voices of the packs' languages, which the packs' measurement
  # tries against espeak-ng's (tools/sound/voices.py, FESTIVAL_VOICES).
  packages+=(festival-ca festvox-ca-ona-hts festival-czech festvox-czech-dita
             festvox-czech-krb festvox-czech-machac festvox-czech-ph
             festvox-suopuhe-lj festvox-suopuhe-mv festvox-italp16k festvox-itapc16k
             festvox-ru festival-hi festvox-hi-nsk festival-mr festvox-mr-nsk
             festival-te festvox-te-nsk)
fi

# Ask dpkg first: when everything is there nothing needs root, apt or the
# network, and this takes a fraction of a second.
declare -A installed=()
while read -r name status; do
  [ "$status" = "ii" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "install-deps.sh: installing ${missing[*]}" >&2
if [ -n "$SUDO" ] && ! command -v sudo >/dev/null; then
  echo "install-deps.sh: these packages are missing; run this as root to install them" >&2
  exit 1
fi
# Another apt or dpkg (a background update) may hold the lock: wait for it
# rather than fail at once.
lock=(-o DPkg::Lock::Timeout=900)
$SUDO apt-get "${lock[@]}" update -qq
$SUDO apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
