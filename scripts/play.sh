#!/usr/bin/env bash
# Installs what Zeffolo needs, builds it and starts the game: in a window when
# there is a display, otherwise headless, playing a short demo and saving
# screenshots of what a player would see.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset release
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target zeffolo

game=build/release/desktop/zeffolo
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi

shots=${ZEFFOLO_SHOTS:-$PWD/out/shots}
mkdir -p "$shots"
echo "No display here: playing the demo headless."
"$game" --headless --seed 7 --script assets/demo.script --seconds 60 \
  --shots "$shots" --events "$shots/events.jsonl" "$@" 2>"$shots/log.txt" \
  || { echo "The demo stopped with an error; see $shots/log.txt" >&2; exit 1; }
echo "Screenshots of the demo are in $shots (what happened: events.jsonl, log.txt)."
