#!/usr/bin/env bash
# Sets up, builds and runs the test suite: every test but the build checks.
#   --quick         the unit tests alone (label "unit"), for between edits
#   --sanitize      the suite in the AddressSanitizer + UndefinedBehaviorSanitizer build
#   --build-checks  the checks that build the project again (plain Release, parent project, clang,
#                   the fuzz targets), each once, one after another; CI runs them after the suite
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
  *)
    echo "usage: scripts/test.sh [--quick | --sanitize | --build-checks]" >&2
    exit 2
    ;;
esac
scripts/setup.sh
cmake --preset "$build" >/dev/null
[ "$compile" = no ] || cmake --build --preset "$build" "${build_args[@]}"
ctest --preset "$tests" "${jobs[@]}"
