#!/usr/bin/env bash
# Configures and builds everything (game, tests, benchmarks) with clang, so that code only GCC
# accepts is caught. The tests run in the GCC builds; this one only has to compile.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset clang >/dev/null
cmake --build --preset clang
