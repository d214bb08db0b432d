#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 20) on a copy of its seed corpus. A crash fails the script, and so does
# one input that runs longer than TIMEOUT seconds (default 10): a decoder
# that loops on a cut file is a hang in the game.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
timeout=${TIMEOUT:-10}

if [ ! -f tests/fuzz/CMakeLists.txt ]; then
  echo "no fuzz targets"
  exit 0
fi

cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
found=0
for target in build/fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  found=1
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "tests/fuzz/corpus/${name#fuzz_}" ]; then
    cp -r "tests/fuzz/corpus/${name#fuzz_}/." "$corpus/"
  fi
  dict=()
  if [ -f "tests/fuzz/${name#fuzz_}.dict" ]; then
    dict=(-dict="tests/fuzz/${name#fuzz_}.dict")
  fi
  echo "-- $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 -print_final_stats=0 \
    "${dict[@]}" -artifact_prefix="$work/" "$corpus" 2>&1 | tail -n 3
done
[ "$found" = 1 ] || echo "no fuzz targets built"
