#!/usr/bin/env bash
# The storm: a child let loose on the game, headless. The walk over every
# screen (tests/desktop/walk.script) is played again and again, and between
# its steps come random taps, drags, Back presses, wheel turns and the
# parent's keys. The run must last its whole time (nothing may end the game
# or hang it), exit 0, and, in a sanitizer build, leave no report.
#
#   scripts/storm.sh                  two hours of game time, seed 1
#   scripts/storm.sh 300 7            five minutes, seed 7 (what ctest runs)
#   ZEFFOLO=build/asan/desktop/zeffolo scripts/storm.sh      under ASan + UBSan
#   KEEP=dir scripts/storm.sh ...     keep the script, the log and the memory lines
set -euo pipefail
tool=storm
source "$(dirname "$0")/walk-setup.sh"

seconds=${1:-7200}
seed=${2:-1}
period=70      # seconds of game time one walk takes, title screen to title screen
per_walk=40    # random steps in each walk's time

work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# The same storm for the same seed on any machine: awk's own generator.
awk -v seconds="$seconds" -v period="$period" -v seed="$seed" -v per="$per_walk" '
  function pick(lo, hi) { return lo + rand() * (hi - lo) }
  /^at / && $2 + 0 <= 66.5 { steps[n++] = $0 }
  END {
    srand(seed)
    for (w = 0; 7 + w * period < seconds; ++w) {
      for (i = 0; i < n; ++i) {
        split(steps[i], f, " ")
        at = f[2] + w * period
        if (at >= seconds) continue
        line = sprintf("at %.3f", at)
        for (k = 3; k <= length(f); ++k) line = line " " f[k]
        print line
      }
      for (i = 0; i < per; ++i) {
        at = pick(w == 0 ? 2 : 0, period) + w * period
        if (at >= seconds) continue
        x = pick(0, 1024); y = pick(0, 768); r = rand()
        if (r < 0.60) {
          printf "at %.3f tap %.1f %.1f\n", at, x, y
        } else if (r < 0.78) {
          printf "at %.3f drag %.1f %.1f %.1f %.1f %.2f\n", at, x, y, pick(0, 1024), pick(0, 768), pick(0.05, 2)
        } else if (r < 0.86) {
          printf "at %.3f back\n", at
        } else if (r < 0.94) {
          printf "at %.3f wheel %.1f %.1f %d\n", at, x, y, int(pick(-5, 6))
        } else {
          printf "at %.3f key %s\n", at, rand() < 0.5 ? "l" : "v"
        }
      }
    }
  }' "$walk" > "$work/storm.script"

status=0
"$zeffolo" --headless --seed "$seed" --script "$work/storm.script" --seconds "$seconds" \
  --assets assets --data "$work/data" --shots "$work/shots" --memory "$work/memory.txt" \
  >"$work/out" 2>"$work/log" || status=$?

fail() {
  echo "storm: $1" >&2
  tail -n 40 "$work/log" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "the game exited with $status"
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$work/log"; then
  fail "a sanitizer spoke"
fi
# The run lasted its whole time: nothing ended the game early.
ran=$(awk '$2 == "end" { print $1 }' "$work/memory.txt")
awk -v ran="${ran:-0}" -v want="$seconds" 'BEGIN { exit !(ran + 0.05 >= want) }' ||
  fail "the game ended at ${ran:-?} s of the $seconds asked for"
screens=$(awk '!/^#/ && $2 != "end" && $2 != "-" { print $2 }' "$work/memory.txt" | sort -u)
for s in Main_Screen Level_Screen Normal_View NumberView AtoZView; do
  grep -qx "$s" <<<"$screens" || fail "the storm never reached $s"
done
entered=$(awk '!/^#/ && $2 != "end"' "$work/memory.txt" | wc -l)
echo "storm: $seconds s of game time (seed $seed), $(grep -c '^at ' "$work/storm.script") steps," \
  "$entered screens entered ($(echo $screens | tr ' ' ',')), clean"
