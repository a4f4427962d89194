#!/usr/bin/env bash
# Measures the browser build's budgets against the desktop game in the same run, and prints them:
# the download (wasm + js + data, gzipped), navigation to the first game frame in headless
# Chromium against the native --stats first frame, and level 1's frame rate in the page (the bot,
# 390 x 844 at pixel ratio 1, as the page test runs it) against the native game under SDL's
# offscreen driver at the same size. Needs scripts/build_web.sh and the release build.
#   scripts/web_budgets.sh [OUTPUT_FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/dev/null}
native=build/release/app/canopy
{
  echo "date: $(date -u +%Y-%m-%dT%H:%MZ), commit $(git rev-parse --short HEAD), load $(cut -d' ' -f1-3 /proc/loadavg)"
  total=0
  for f in canopy.wasm canopy.js canopy.data; do
    size=$(gzip -9 -c "build/web/$f" | wc -c)
    total=$((total + size))
    echo "download: $f $(stat -c %s "build/web/$f") bytes, gzipped $size"
  done
  echo "download: total gzipped $total bytes ($((total * 1000 / 1048576 / 10)).$(((total * 1000 / 1048576) % 10)) MiB of the 2.5 MB budget)"
  data=$(mktemp -d)
  trap 'rm -rf "$data"' EXIT
  export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=none
  for run in 1 2 3; do
    "$native" --stats --frames 3 --size 390x844 --data-dir "$data/first-$run" | grep -m1 '^First frame' | sed "s/^/native: /"
  done
  "$native" --autoplay --levels 1 --stats --no-vsync --size 390x844 --data-dir "$data/fps" |
    grep 'frames per second' | sed 's/^/native level 1: /'
  node tests/web/browser_test.mjs build/web build/web-test-artifacts | grep -E '^(figures|ok|FAIL)' | grep -E '^figures|FAIL'
} | tee "$out"
