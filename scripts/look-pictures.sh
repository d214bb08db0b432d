#!/usr/bin/env bash
# Makes the pictures of docs/look again: the picture tests (which write full
# size under build/ci/shots/look/) and a few headless runs, halved to
# 512 x 384. The pop and object-pop crops, calm mode, the countdown and the
# patterned balloons come from free play's own runs and are left as they are
# unless their sources are found below. Run it after a look changes, and
# commit what it writes.
#   bash scripts/look-pictures.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/ci}
game=$build/desktop/zeffolo
for f in "$game" "$build/tests/test_game_sequence" "$build/tests/test_game_play" "$build/tests/test_game_menus" \
         "$build/tests/test_game_rest"; do
  [ -x "$f" ] || { echo "No $f: build it first (cmake --preset ci && cmake --build --preset ci)." >&2; exit 2; }
done
command -v convert >/dev/null || { echo "convert (imagemagick) is needed: bash scripts/install-deps.sh --generator" >&2; exit 2; }

"$build/tests/test_game_sequence" --gtest_filter='SequenceLook.*' >/dev/null
"$build/tests/test_game_play" --gtest_filter='PlayLook.*' >/dev/null
"$build/tests/test_game_menus" --gtest_filter='MenusLook.*' >/dev/null
"$build/tests/test_game_rest" --gtest_filter='*Look*' >/dev/null

out=out/look
rm -rf "$out"
for script in docs/look/scripts/*.script; do
  name=$(basename "$script" .script)
  mkdir -p "$out/$name/shots" "$out/$name/data"
  "$game" --headless --seed 7 --script "$script" --seconds 30 \
    --shots "$out/$name/shots" --data "$out/$name/data" 2>"$out/$name/log.txt"
done

half() {
  local from=$1 to=$2
  [ -f "$from" ] || { echo "missing picture: $from" >&2; exit 1; }
  convert "$from" -resize 512x384 -strip "docs/look/$to"
}

shots=$build/shots/look
for name in main_0.6s main_2.25s round_fade_closing round_fade_mid sky_1_day sky_2_night sky_3_morning \
            night_numbers night_found night_strip_down night_count_1 night_count_9 night_count_12 \
            night_count_20 night_buttons contrast_numbers_start contrast_numbers_found_6 \
            contrast_numbers_object contrast_strip_down contrast_count_1 contrast_count_10 \
            contrast_count_20 contrast_buttons; do
  half "$shots/$name.png" "$name.png"
done
for name in gate_shown gate_short_press gate_press_frame gate_half; do
  half "$out/gate_press/shots/$name.png" "$name.png"
done
for name in settings_open settings_switches_on settings_very_slow settings_then_high_contrast; do
  half "$out/settings_switches/shots/$name.png" "$name.png"
done
# The day's play time ending, and the night screen after it.
for name in wind_down_0s wind_down_1s wind_down_2s wind_down_3s wind_down_4s wind_down_6s \
            rest_night rest_twinkle rest_gate rest_grown_ups rest_high_contrast; do
  half "$build/shots/rest/$name.png" "$name.png"
done
echo "Pictures written to docs/look/."
