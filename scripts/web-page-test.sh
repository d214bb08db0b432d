#!/usr/bin/env bash
# The browser test of the page's own script (web/index.html and
# web/zeffolo_page.js), with a stand-in for the compiled game: no emscripten
# and no web libraries, so it is quick enough for every CI run. Installs
# Debian's Chromium, its driver and Python's selenium if they are missing.
# The whole game in the page is tested by scripts/web-test.sh.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"

if [ ! -x /usr/bin/chromium ] || [ ! -x /usr/bin/chromedriver ] || ! command -v rsvg-convert >/dev/null ||
   ! /usr/bin/python3 -c "import selenium" 2>/dev/null; then
  bash "$root/scripts/install-deps.sh" --browser
fi
/usr/bin/python3 "$root/tests/web/page_test.py"
