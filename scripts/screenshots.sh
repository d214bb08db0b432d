#!/usr/bin/env bash
# Plays the headless scripts that walk every screen and puts a small picture
# of each screen under docs/, for the README. Run it again whenever a screen
# changes, and commit what it writes.
#   bash scripts/screenshots.sh [path/to/zeffolo]
set -euo pipefail
cd "$(dirname "$0")/.."

game=${1:-build/ci/desktop/zeffolo}
if [ ! -x "$game" ]; then
  echo "No game at $game: build it first (cmake --preset ci && cmake --build --preset ci)." >&2
  exit 2
fi
command -v convert >/dev/null || { echo "convert (imagemagick) is needed: bash scripts/install-deps.sh --generator" >&2; exit 2; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed: bash scripts/install-deps.sh --generator" >&2; exit 2; }
build=$(dirname "$(dirname "$game")")
[ -x "$build/tests/test_game_rest" ] || { echo "No $build/tests/test_game_rest: build the tests too." >&2; exit 2; }

out=out/screenshots
rm -rf "$out"
mkdir -p "$out" docs

# script, seconds to run, run folder
run() {
  local script=$1 seconds=$2 name=$3
  mkdir -p "$out/$name/shots" "$out/$name/data"
  "$game" --headless --seed 7 --script "$script" --seconds "$seconds" \
    --shots "$out/$name/shots" --events "$out/$name/events.jsonl" \
    --data "$out/$name/data" 2>"$out/$name/log.txt"
}

run assets/demo.script 33 demo
run assets/sequences.script 410 sequences
run tests/game/settings/settings.script 60 settings
run tests/desktop/language.script 15 language
# Record my voice, with SDL's disk driver as the microphone: the game's own
# "three" at half its level stands in for a parent.
mkdir -p "$out/my-voice"
ffmpeg -hide_banner -v error -y -i assets/game/sounds/numberSnd3.mp3 \
  -af "adelay=300,apad=pad_dur=2,volume=0.5" -f f32le -ac 1 -ar 44100 "$out/my-voice/three.f32"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$out/my-voice/three.f32" SDL_DISKAUDIOFILE=/dev/null \
  run tests/my_voice/record_three.script 40 my-voice
# The night screen after the day's play time (the rest screen's picture test).
"$build/tests/test_game_rest" --gtest_filter='*Look*' >/dev/null

# docs name <- run/shot
pick() {
  local name=$1 from=$2
  if [ -f "$out/$from" ]; then
    convert "$out/$from" -resize 320x240 -strip "docs/$name.png"
  else
    echo "missing shot: $from" >&2
    exit 1
  fi
}

pick splash demo/shots/splash.png
pick main demo/shots/main.png
pick level demo/shots/level.png
pick free-play demo/shots/freeplay.png
pick numbers sequences/shots/numbers_strip.png
pick numbers-count sequences/shots/numbers_count.png
pick numbers-done sequences/shots/numbers_buttons.png
pick alphabet sequences/shots/alphabet_strip.png
pick settings settings/shots/st_popup_open.png
pick panel settings/shots/st_panel_open.png
pick language language/shots/middle.png
pick leave demo/shots/leave.png
pick my-voice my-voice/shots/mv_kept.png
cp "$build/shots/rest/rest_night.png" "$out/rest_night.png"
pick rest rest_night.png
echo "Pictures written to docs/."
