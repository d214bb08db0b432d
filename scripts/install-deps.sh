#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Zeffolo
# needs. Safe to run again: apt-get skips what is already there.
# Pass --generator to add the tools that regenerate the assets as well, and
# --web for what builds and tests the web page (scripts/web.sh), and
# --browser for the browser alone, which tests the page's own script
# (scripts/web-page-test.sh).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libcurl4-openssl-dev nlohmann-json3-dev libtinyxml2-dev zlib1g-dev
  ca-certificates openssl
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  strace
  # The compiler cache scripts/test.sh uses where a machine has one.
  ccache
)
# The browser tests drive Debian's Chromium through its driver from Python.
browser=(chromium chromium-driver python3 python3-selenium)
if [ "${1:-}" = "--browser" ]; then
  packages=("${browser[@]}")
fi
if [ "${1:-}" = "--web" ]; then
  # emscripten compiles the game and its libraries (scripts/web-deps.sh
  # unpacks their Debian sources with dpkg-source).
  packages+=(emscripten dpkg-dev "${browser[@]}")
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

$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${packages[@]}"
