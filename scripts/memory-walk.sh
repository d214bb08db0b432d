#!/usr/bin/env bash
# Memory over hours of play: the headless game walks every screen N times
# (tests/desktop/walk.script, from the title screen round to it again) and
# reports the resident memory (RSS) after the first walk, the least and the
# most it reached over the later walks, and its value at the end. A steady
# game stays within 10 % of the first figure. The most of a stay is the
# process's high-water mark over it (a screen's build holds more for a moment
# than any frame end shows), where /proc lets the mark start again. It also
# counts the pictures decoded: a walk that comes back to screens it has seen
# decodes none while they fit the picture cache.
#
#   scripts/memory-walk.sh            100 walks (7000 s of game time)
#   scripts/memory-walk.sh 20         20 walks
#   KEEP=dir scripts/memory-walk.sh   keep the script and the per-screen lines
#   LIMIT=10 scripts/memory-walk.sh 10  exit 1 if memory grew more than 10 %: the
#                                     most of the later walks against the first
#                                     walk's, or a screen against its own stays
#                                     in the second walk (ctest runs this)
#   PEAK_MB=110 scripts/memory-walk.sh 10  exit 1 if the process ever held more
#
# Use a release build (the default is build/ci/desktop/zeffolo, RelWithDebInfo);
# ZEFFOLO=path picks another.
set -euo pipefail
cd "$(dirname "$0")/.."

walks=${1:-100}
zeffolo=${ZEFFOLO:-build/ci/desktop/zeffolo}
walk=tests/desktop/walk.script
period=70   # seconds of game time one walk takes, title screen to title screen

[ -x "$zeffolo" ] || { echo "memory-walk: build $zeffolo first" >&2; exit 2; }
[ "$walks" -ge 2 ] 2>/dev/null || { echo "memory-walk: give 2 walks or more" >&2; exit 2; }

work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# The walk's steps from its first tap on the title screen to its tap on the
# home button, repeated every $period seconds. Its last Back (which would ask
# to leave the game) is left out, so every walk starts on the title screen.
awk -v walks="$walks" -v period="$period" '
  /^at / && $2 + 0 <= 66.5 { steps[n++] = $0 }
  END {
    for (w = 0; w < walks; ++w)
      for (i = 0; i < n; ++i) {
        split(steps[i], f, " ")
        line = sprintf("at %.2f", f[2] + w * period)
        for (k = 3; k <= length(f); ++k) line = line " " f[k]
        print line
      }
  }' "$walk" > "$work/walks.script"
seconds=$(awk -v walks="$walks" -v period="$period" 'BEGIN { print 7 + walks * period }')

SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$zeffolo" --headless --seed 7 \
  --script "$work/walks.script" --seconds "$seconds" --assets assets --data "$work/data" \
  --shots "$work/shots" --memory "$work/memory.txt" >"$work/out" 2>"$work/log"

# A walk ends when the title screen comes back. Lines (see --help):
# seconds, screen entered, RSS in its first frame, RSS in the last frame of
# the screen before, the most over that screen's stay, pictures cached (kB).
awk -v walks="$walks" -v limit="${LIMIT:-}" -v peakMb="${PEAK_MB:-}" '
  function pct(v, b) { return (v - b) * 100 / b }
  /^# peaks:/ { sub(/^# peaks: /, ""); peaks = $0; next }
  /^#/ { next }
  {
    t = $1; screen = $2; now = $3; before = $4; most = $5; decoded = $7
    if (most > processPeak) processPeak = most
    if (done == 1 && firstDecodes == "") firstDecodes = decoded
    # The stay that just ended: prev, from the last entry to this one.
    # Each screen is measured against its stays in the second walk, the
    # first one over screens all seen before.
    if (prev != "" && done >= 1) {
      if (done == 1) { if (most > firstStay[prev]) firstStay[prev] = most }
      else {
        if (most > laterMost[prev]) laterMost[prev] = most
        if (!(prev in laterLeast) || before < laterLeast[prev]) laterLeast[prev] = before
      }
    }
    if (done == 0 && most > firstPeak) firstPeak = most
    # The first walk ends with its stay on the title screen, as every later
    # walk does: that stay counts in the first peak too (the title holds the
    # memory the screens before it freed until the next screen is built).
    if (done == 1 && !firstTitleSeen && prev ~ /Main/) {
      firstTitleSeen = 1
      if (most > firstPeak) firstPeak = most
    }
    if (done >= 1) {
      if (!haveBase) { base = before; lo = before; hi = before; haveBase = 1 }
      if (before < lo) lo = before
      if (most > hi) hi = most
    }
    if (screen == "end") { endRss = now; next }
    if (screen ~ /Main/ && t > 10) ++done
    prev = screen
  }
  END {
    if (!haveBase) { print "memory-walk: the walk never came back to the title screen"; exit 1 }
    printf "walks completed: %d of %d\n", done, walks
    printf "after the first walk, on the title screen: %.1f MB (the walk and that stay peaked at %.1f MB)\n",
           base / 1024, firstPeak / 1024
    printf "later walks: min %.1f MB (%+.1f %%), max %.1f MB (%+.1f %%; %+.1f %% of the first peak)\n",
           lo / 1024, pct(lo, base), hi / 1024, pct(hi, base), pct(hi, firstPeak)
    printf "at the end: %.1f MB (%+.1f %%)\n", endRss / 1024, pct(endRss, base)
    printf "the process peaked at %.1f MB (%s)\n", processPeak / 1024, peaks
    printf "pictures decoded: %d in the first walk, %d in the %d later ones\n",
           firstDecodes, decoded - firstDecodes, done - 1
    worstScreen = 0
    printf "%-14s %12s %12s %12s\n", "screen", "walk 2 (MB)", "later max", "change"
    for (s in firstStay) {
      if (s == "-" || !(s in laterMost)) continue
      d = pct(laterMost[s], firstStay[s])
      if (d > worstScreen) worstScreen = d
      printf "%-14s %12.1f %12.1f %+11.1f%%\n", s, firstStay[s] / 1024, laterMost[s] / 1024, d
    }
    printf "{\"bench\":\"memory_walk\",\"walks\":%d,\"first_walk_end_kb\":%d,\"first_walk_peak_kb\":%d," \
           "\"min_kb\":%d,\"max_kb\":%d,\"end_kb\":%d,\"worst_screen_growth_percent\":%.1f," \
           "\"process_peak_kb\":%d,\"first_walk_decodes\":%d,\"later_decodes\":%d}\n",
           done, base, firstPeak, lo, hi, endRss, worstScreen, processPeak, firstDecodes,
           decoded - firstDecodes
    if (done < walks) { print "memory-walk: the walks did not all come back to the title screen"; exit 1 }
    if (limit != "" && (worstScreen > limit || pct(hi, firstPeak) > limit)) {
      printf "memory-walk: memory grew past %s %% over the walks\n", limit
      exit 1
    }
    if (peakMb != "" && processPeak > peakMb * 1024) {
      printf "memory-walk: the process held more than %s MB\n", peakMb
      exit 1
    }
  }' "$work/memory.txt"
