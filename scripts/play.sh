#!/usr/bin/env bash
# Installs what Zeffolo needs, builds it and starts the game: in a window when
# there is a display, otherwise headless, playing a short demo and saving
# screenshots of what a player would see.
#
# Arguments go to the game (`bash scripts/play.sh --help` lists them); paths
# in them, and in ZEFFOLO_SHOTS, are taken from where you stand.
#   ZEFFOLO_SHOTS  the demo's output folder (default: out/shots in the repository)
#   ZEFFOLO_GAME   a zeffolo already built, started as it is: nothing is
#                  installed or built
set -euo pipefail
here=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${ZEFFOLO_GAME:-}" ]; then
  game=$(realpath "$ZEFFOLO_GAME")
else
  cd "$repo"
  # Installs only what dpkg says is missing: once everything is there, a
  # start needs no root, no apt and no network.
  bash scripts/install-deps.sh
  # Configured once; after that the build alone sees what changed, and with
  # nothing changed it is done in a moment.
  if [ ! -f build/release/build.ninja ]; then
    cmake --preset release >/dev/null
  fi
  cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target zeffolo |
    { grep -v '^ninja: no work to do' || true; }
  game=$repo/build/release/desktop/zeffolo
  cd "$here"
fi

# The program answers --help itself, display or not.
for arg in "$@"; do
  case $arg in
    --help | -h) exec "$game" "$@" ;;
  esac
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

shots=${ZEFFOLO_SHOTS:-$repo/out/shots}
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
# The demo keeps its settings in a folder of its own, made fresh for every
# run, so it never touches the player's settings and every run plays alike.
# Only a folder the demo made itself (it carries the marker) is emptied.
data=$shots/data
marker=.zeffolo-demo-data
if [ -e "$data" ] && [ ! -e "$data/$marker" ]; then
  echo "play.sh: $data is in the way and is not the demo's own; move it and try again" >&2
  exit 1
fi
rm -rf "$data"
mkdir -p "$data"
touch "$data/$marker"

echo "No display here: playing the demo headless."
rc=0
"$game" --headless --seed 7 --script "$repo/assets/demo.script" --seconds 60 \
  --shots "$shots" --events "$shots/events.jsonl" --data "$data" "$@" 2>"$shots/log.txt" || rc=$?
if [ "$rc" -ne 0 ]; then
  # The program's own words say what went wrong.
  tail -n 20 "$shots/log.txt" >&2
  echo "The demo stopped with exit code $rc (the whole log: $shots/log.txt)." >&2
  exit "$rc"
fi
echo "Screenshots of the demo are in $shots (what happened: events.jsonl, log.txt)."
