#!/usr/bin/env bash
# Sets up, builds and runs the game in a window. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
headless=0
for arg in "$@"; do
  [ "$arg" = "--headless" ] && headless=1
done
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "No display to open the game window on." >&2
  echo "Play without one:  scripts/play.sh --headless --frames 600" >&2
  echo "Or in a virtual one:  xvfb-run -a scripts/play.sh --screenshot shot.png --frames 120" >&2
  exit 1
fi
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target canopy
exec build/release/app/canopy "$@"
