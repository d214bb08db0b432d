#!/usr/bin/env bash
# The missing-asset sweep: every file the game opens over a walk through its
# screens is taken away, one at a time, and the walk is run again without
# it. Each run must end cleanly (exit 0, within its time) and name the
# missing file in a log line. Particle pictures that live inside their
# property list are never opened, so the list names the plist instead.
#
#   scripts/asset-sweep.sh              every file (a few minutes on 8 cores)
#   scripts/asset-sweep.sh 20 7         a sample of 20 files drawn with seed 7
#   CUT=1 scripts/asset-sweep.sh        the truncation pass: every picture the
#                                       walk opens is cut short instead (to 51
#                                       bytes, then to half its size), and each
#                                       run must end in time and name it once
#
# A cut picture that the walk never opens (another device's) is covered by
# the engine's test of every cut of every shipped picture.
#
# Needs a built build/ci/desktop/zeffolo and strace (scripts/install-deps.sh).
set -euo pipefail
tool=asset-sweep
source "$(dirname "$0")/walk-setup.sh"

sample=${1:-0}
seed=${2:-1}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
limit=${RUN_SECONDS:-120}  # wall seconds one run may take
cut=${CUT:-0}

command -v strace >/dev/null || { echo "asset-sweep: strace is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# 1. Which shipped files does the walk open?
strace -f -qq -e trace=open,openat -e signal=none -o "$work/trace" \
  "$zeffolo" --headless --seed 7 --script "$walk" --assets assets \
  --data "$work/data" --shots "$work/shots" >/dev/null 2>&1
grep -v ' = -1 ' "$work/trace" | grep -o '"assets/game/[^"]*"' | tr -d '"' | sed 's|^assets/||' |
  sort -u | while read -r f; do if [ -f "assets/$f" ]; then echo "$f"; fi; done > "$work/opened"
# A particle picture that its property list also carries inside itself is
# never missed: the list (one the walk opens) is what to take away.
while read -r f; do
  plist=""
  case "$f" in
    *.png)
      plist=$( (grep -lF "<string>$(basename "$f")</string>" assets/game/particles/*.plist || true) |
        while read -r p; do
          if grep -q textureImageData "$p" && grep -qxF "${p#assets/}" "$work/opened"; then echo "$p"; fi
        done | sed -n 1p)
      ;;
  esac
  if [ -n "$plist" ]; then echo "${plist#assets/}"; else echo "$f"; fi
done < "$work/opened" | sort -u > "$work/files"
if [ "$cut" = 1 ]; then
  # Pictures only, as files: each is cut to two lengths.
  grep '\.png$' "$work/opened" | while read -r f; do
    size=$(stat -c %s "assets/$f")
    printf '%s\t%s\n' "$f" 51 "$f" $((size / 2))
  done > "$work/files"
fi
mv "$work/files" "$work/opened"
total=$(wc -l < "$work/opened")
if [ "$total" -eq 0 ]; then
  echo "asset-sweep: the walk opened no asset; is $zeffolo the game?" >&2
  exit 2
fi

if [ "$sample" -gt 0 ] && [ "$sample" -lt "$total" ]; then
  # A seeded sample: the same files for the same seed, on any machine.
  awk -v seed="$seed" 'BEGIN{srand(seed)} {print rand() "\t" $0}' "$work/opened" |
    sort -k1,1 | awk -v n="$sample" 'NR <= n' | cut -f2- > "$work/list"
else
  cp "$work/opened" "$work/list"
fi
echo "asset-sweep: $(wc -l < "$work/list") of the $total files the walk opens, $jobs at a time"

# 2. One run per file, on a copy of the assets that lacks it.
one() {
  local file=$1 work=$2 zeffolo=$3 walk=$4 limit=$5 length=""
  case "$file" in *$'\t'*) length=${file#*$'\t'}; file=${file%%$'\t'*} ;; esac
  # A folder whose name says nothing of the file, so the log line that
  # names it cannot be a path.
  local dir
  dir=$(mktemp -d "$work/run-XXXXXX")
  cp -a assets "$dir/assets"
  if [ -n "$length" ]; then
    head -c "$length" "assets/$file" > "$dir/assets/$file"
    file="$file (cut to $length bytes)"
  else
    rm -f "$dir/assets/$file"
  fi
  local status=0
  timeout "$limit" "$zeffolo" --headless --seed 7 --script "$walk" --assets "$dir/assets" \
    --data "$dir/data" --shots "$dir/shots" >"$dir/out" 2>"$dir/log" || status=$?
  local base
  base=$(basename "${file%% (cut*}")
  if [ "$status" -ne 0 ]; then
    echo "FAIL $file: exit $status$([ "$status" -eq 124 ] && echo ' (timed out)')"
    tail -n 5 "$dir/log" | sed 's/^/     /'
  elif ! grep -qF "$base" "$dir/log"; then
    echo "FAIL $file: no log line names it"
  elif [ -n "$length" ] && [ "$(sort "$dir/log" | uniq -c | sort -rn | awk 'NR == 1 { print $1 }')" -gt 50 ]; then
    echo "FAIL $file: a log line repeats: $(sort "$dir/log" | uniq -c | sort -rn | sed -n 1p)"
  else
    echo "ok   $file: $(grep -m 1 -F "$base" "$dir/log")"
  fi
  rm -rf "$dir"
}
export -f one
tr '\n' '\0' < "$work/list" |
  xargs -0 -P "$jobs" -I{} bash -c 'one "$1" "$2" "$3" "$4" "$5"' _ {} "$work" "$zeffolo" "$walk" \
    "$limit" > "$work/results" || true
sort "$work/results"
failed=$(grep -c '^FAIL' "$work/results" || true)
echo "asset-sweep: $(grep -c '^ok' "$work/results" || true) ok, $failed failed"
[ "$failed" -eq 0 ]
