#!/usr/bin/env bash
# Sets up, builds and runs the test suite: every test but the build checks.
#   --quick         the unit tests alone (label "unit"), for between edits
#   --sanitize      the suite in the AddressSanitizer + UndefinedBehaviorSanitizer build
#   --build-checks  the checks that build the project again (plain Release, parent project, clang,
#                   the fuzz targets), each once, one after another; CI runs them after the suite
#   --web           the browser build and its tests (label "web"): scripts/build_web.sh --node,
#                   then the node build against the native game and the page in Chromium
set -euo pipefail
cd "$(dirname "$0")/.."
build=release
build_args=()
compile=yes
tests=release
jobs=(-j "$(nproc)")
case "${1:-}" in
  "") ;;
  --quick) tests=quick; build_args=(--target canopy_tests) ;;
  --sanitize) build=sanitize; tests=sanitize ;;
  # Each check builds with every core itself, and needs nothing of the release build but its tests.
  --build-checks) tests=build-checks; compile=no; jobs=() ;;
  # The native game is what the web tests compare with; the browser tests run one at a time.
  --web) tests=web; build_args=(--target canopy); jobs=() ;;
  *)
    echo "usage: scripts/test.sh [--quick | --sanitize | --build-checks | --web]" >&2
    exit 2
    ;;
esac
scripts/setup.sh
if [ "$tests" = web ]; then
  CANOPY_WEB_JOBS=$(nproc) scripts/build_web.sh --node
  (cd tests/web && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
cmake --preset "$build" >/dev/null
[ "$compile" = no ] || cmake --build --preset "$build" "${build_args[@]}"
ctest --preset "$tests" "${jobs[@]}"
