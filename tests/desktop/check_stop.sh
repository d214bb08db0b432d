#!/usr/bin/env bash
# check_stop.sh ZEFFOLO ASSETS OUT
# A window is never opened where no one can see it: without a display the
# window program says so and exits 2. A stop signal ends a run that would
# go on for a day, headless and (under Xvfb, when it is installed) in the
# window, with the shell's code for it and the settings on the disk.
set -uo pipefail
zeffolo=$1 assets=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }

# No display at all: SDL would fall back to drawing into nothing.
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  timeout 60 "$zeffolo" --assets "$assets" --data "$out/nodisplay" 2>"$out/nodisplay.log" || rc=$?
[ "$rc" -eq 2 ] || fail "a window without a display exited $rc, not 2: $(cat "$out/nodisplay.log")"
grep -q -- "--headless" "$out/nodisplay.log" || fail "no word of --headless: $(cat "$out/nodisplay.log")"
grep -q "display" "$out/nodisplay.log" || fail "the refusal does not say why: $(cat "$out/nodisplay.log")"

# Starts the game in the background, waits for its first settings to reach
# the disk (it is playing), sends SIGTERM and waits for it to end.
stop_run() {
  local name=$1
  shift
  "$@" --assets "$assets" --data "$out/$name" 2>"$out/$name.log" &
  local pid=$!
  for _ in $(seq 600); do
    [ -s "$out/$name/settings.json" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$out/$name/settings.json" ] || fail "$name: the game never started: $(cat "$out/$name.log")"
  kill -TERM "$pid"
  # A hang guard only: a stopped run ends long before this.
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: still running 30 s after SIGTERM"
  fi
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq 143 ] || fail "$name: SIGTERM ended it with $code, not 143: $(cat "$out/$name.log")"
  grep -q "stopped by signal 15" "$out/$name.log" || fail "$name: not a clean stop: $(cat "$out/$name.log")"
  grep -q '"zeffolo-settings"' "$out/$name/settings.json" || fail "$name: the settings file was left broken"
}

SDL_AUDIODRIVER=dummy stop_run headless "$zeffolo" --headless --seconds 86400 --shots "$out/shots"

if command -v xvfb-run >/dev/null && command -v Xvfb >/dev/null; then
  # xvfb-run is a shell around the game: the signal goes to the game itself.
  # Under AddressSanitizer the X and GL drivers' own allocations at exit
  # (libdbus, mesa) are not the game's: leak checks stay with the headless run.
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    SDL_AUDIODRIVER=dummy "$@" & pid=$!
    trap "kill -TERM $pid" TERM
    while kill -0 $pid 2>/dev/null; do wait $pid; code=$?; done
    exit $code' window-under-xvfb "$zeffolo" --assets "$assets" --data "$out/window" \
    2>"$out/window.log" &
  outer=$!
  for _ in $(seq 600); do
    [ -s "$out/window/settings.json" ] && break
    kill -0 "$outer" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$out/window/settings.json" ] || fail "window: the game never started: $(cat "$out/window.log")"
  game=$(pgrep -P "$(pgrep -P "$outer" -f window-under-xvfb | head -n1)" | head -n1)
  [ -n "$game" ] || fail "window: cannot find the game's process"
  kill -TERM "$game"
  code=0
  wait "$outer" || code=$?
  [ "$code" -eq 143 ] || fail "window: SIGTERM ended it with $code, not 143: $(cat "$out/window.log")"
  grep -q "stopped by signal 15" "$out/window.log" || fail "window: not a clean stop: $(cat "$out/window.log")"
fi
echo "stop checks passed"
