#!/usr/bin/env bash
# Plays Canopy in a browser: builds the browser version when it is missing (scripts/build_web.sh)
# and serves build/web/ over HTTP, printing the address to open.
#   scripts/play_web.sh [--lan] [--port N] [--rebuild]
# It listens on 127.0.0.1 (this machine only) unless --lan is given: then on every interface, so a
# phone on the same network opens http://<this machine's address>:PORT/. Serve only on a network
# you trust; the server offers nothing but the game's files, read-only. A phone browser installs
# the page to the home screen ("Add to Home screen") and plays it offline afterwards; over plain
# HTTP it does so only from localhost, as browsers keep service workers to secure origins.
set -euo pipefail
cd "$(dirname "$0")/.."
host=127.0.0.1
port=8080
rebuild=no
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) host=0.0.0.0 ;;
    --port) port=$2; shift ;;
    --rebuild) rebuild=yes ;;
    *)
      echo "usage: scripts/play_web.sh [--lan] [--port N] [--rebuild]" >&2
      exit 2
      ;;
  esac
  shift
done
if [ "$rebuild" = yes ] || [ ! -f build/web/canopy.wasm ] || [ ! -f build/web/index.html ]; then
  scripts/build_web.sh
fi
echo "Canopy is served at http://127.0.0.1:$port/ (Ctrl-C stops it)"
if [ "$host" = 0.0.0.0 ]; then
  for address in $(hostname -I 2>/dev/null); do
    echo "  on the local network: http://$address:$port/"
  done
  # Browsers keep service workers (installing, playing offline) to https:// and localhost.
  echo "  (plays there, but installs only from localhost: with an Android phone on USB,"
  echo "   'adb reverse tcp:$port tcp:$port' (Debian's adb), then open http://localhost:$port/ on it)"
fi
echo "  the bot plays at http://127.0.0.1:$port/?autoplay&levels=3"
exec python3 -m http.server "$port" --bind "$host" --directory build/web
