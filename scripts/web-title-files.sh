#!/usr/bin/env bash
# Writes web/title_files.txt: the files the splash and the title screen read,
# which the web page loads before its first frame (the rest come behind).
# Runs the headless desktop host of build/ci to a while after the title
# screen is up, under strace, and lists every file under assets/game it
# opened. The title music is left out: it waits for the first tap anyway,
# and the page starts it once it is in.
#
#   bash scripts/web-title-files.sh      after a change of what those screens show
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
zeffolo="$root/build/ci/desktop/zeffolo"
[ -x "$zeffolo" ] || { echo "web-title-files: build the desktop first (cmake --build --preset ci --target zeffolo)" >&2; exit 1; }
command -v strace >/dev/null || { echo "web-title-files: strace is missing (apt-get install strace)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$root" && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy LANG=C.UTF-8 \
  strace -f -qq -e trace=openat -o "$work/trace" \
  "$zeffolo" --headless --seconds 12 --assets assets --data "$work/data" >/dev/null 2>&1)

{
  echo "# What the splash and the title screen read, under assets/game: the page's first"
  echo "# package (web/pack_assets.py). Made by scripts/web-title-files.sh, which runs the"
  echo "# headless desktop host to the title screen and lists the files it opened."
  grep -v ENOENT "$work/trace" | grep -o '"assets/game/[^"]*"' | tr -d '"' | sort -u |
    while IFS= read -r f; do [ -f "$root/$f" ] && echo "${f#assets/game/}"; done |
    grep -v '^sounds/MAIN SCREEN MUSIC' || true
} >"$root/web/title_files.txt"
echo "web-title-files: $(grep -vc '^#' "$root/web/title_files.txt") files in web/title_files.txt"
