#!/usr/bin/env bash
# check_fullscreen.sh ZEFFOLO ASSETS OUT
# --fullscreen under a bare X server (Xvfb, no window manager): the window
# really covers the 16:9 screen, and its shot, read back from the window, is
# the screen's size, the picture centred between bars. Skipped (exit 0 with
# a note) without Xvfb.
set -uo pipefail
zeffolo=$1 assets=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in xvfb-run Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped (bash scripts/install-deps.sh)"; exit 0; }
done
printf 'at 2 shot full.png\n' >"$out/full.script"

# The shell inside xvfb-run: starts the game, waits for its shot, reads the
# window's place and size from the X server, stops the game.
cat >"$out/inside.sh" <<'INSIDE'
zeffolo=$1 assets=$2 out=$3
SDL_AUDIODRIVER=dummy "$zeffolo" --fullscreen --script "$out/full.script" --shots "$out/shots" \
  --assets "$assets" --data "$out/data" 2>"$out/game.log" &
pid=$!
for _ in $(seq 300); do
  [ -s "$out/shots/full.png" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5
xwininfo -root -tree >"$out/tree.txt"
kill -TERM "$pid"
wait "$pid"
echo "exit $?" >"$out/exit.txt"
INSIDE
# Under AddressSanitizer the X and GL drivers' own allocations at exit
# (libdbus, mesa) are not the game's: leak checks stay with the headless runs.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -s "-screen 0 1600x900x24" bash "$out/inside.sh" "$zeffolo" "$assets" "$out"
grep -q "exit 143" "$out/exit.txt" 2>/dev/null || fail "the game under Xvfb failed: $(cat "$out/game.log")"
line=$(grep '"Zeffolo"' "$out/tree.txt") || fail "no Zeffolo window: $(cat "$out/tree.txt")"
case $line in
  *" 1600x900+0+0 "*) ;;
  *) fail "the full-screen window does not cover the 1600 x 900 screen: $line" ;;
esac
[ -s "$out/shots/full.png" ] || fail "no shot: $(cat "$out/game.log")"
size=$(od -An -tx1 -j16 -N8 "$out/shots/full.png" | tr -d ' \n')
[ "$size" = "0000064000000384" ] || fail "the shot is not 1600 x 900 (header $size)"
echo "fullscreen checks passed"
