#!/usr/bin/env bash
# Configures and builds everything (game, tests, benchmarks) with clang, so that code only GCC
# accepts is caught. The tests run in the GCC builds; this one only has to compile, and clang's
# diagnostics come from its front end alone, so it builds without optimisation or debug info
# (a third less time). The fuzz preset builds the libraries with clang optimised.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset clang >/dev/null
cmake --build --preset clang
