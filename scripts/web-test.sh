#!/usr/bin/env bash
# The browser tests of the web page: builds the page (scripts/web.sh) and the
# desktop program, then drives the page in Debian's headless Chromium beside
# the headless desktop host (tests/web/web_test.py), and as a tablet app
# (tests/web/app_test.py: offline, music, failed downloads, taps, saves,
# goodbye, device pixels, the language chosen by touch), and a parent's own
# voice through a fake microphone (tests/web/my_voice_test.py). Shots and
# records go to build/web-test/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-3}"

if ! command -v chromium >/dev/null || ! command -v chromedriver >/dev/null ||
   ! /usr/bin/python3 -c "import selenium" 2>/dev/null; then
  bash "$root/scripts/install-deps.sh" --web
fi
JOBS="$jobs" bash "$root/scripts/web.sh" --build-only

# The desktop program of the same tree, for the shots and records to match.
if [ ! -f "$root/build/ci/build.ninja" ]; then
  cmake --preset ci -S "$root" >/dev/null
fi
cmake --build "$root/build/ci" --target zeffolo -j"$jobs"

rm -rf "$root/build/web-test"
/usr/bin/python3 "$root/tests/web/web_test.py" --page "$root/build/web/page" \
  --zeffolo "$root/build/ci/desktop/zeffolo" --assets "$root/assets" \
  --out "$root/build/web-test"
/usr/bin/python3 "$root/tests/web/app_test.py" --page "$root/build/web/page" \
  --out "$root/build/web-test/app"
/usr/bin/python3 "$root/tests/web/my_voice_test.py" --page "$root/build/web/page" \
  --assets "$root/assets" --out "$root/build/web-test/my-voice"
