#!/usr/bin/env bash
# The browser build's code against the desktop's: the node-targeted build (scripts/build_web.sh
# --node) plays the bot's levels to the same attempt lines, digest and save as the native game,
# and a recording made by either replays in the other to the same final position, digest and save.
#   node_digest_test.sh NATIVE_CANOPY NODE_CANOPY_JS CONTENT_DIR
# Exit status 77 (a skip) when emscripten or the node build is absent, saying so.
set -euo pipefail
native=$1
wasm_js=$2
content=$3
if ! command -v emcc >/dev/null; then
  echo "SKIP: emscripten is not installed (scripts/build_web.sh installs it)"
  exit 77
fi
if [ ! -f "$wasm_js" ]; then
  echo "SKIP: no node-targeted build at $wasm_js (scripts/build_web.sh --node builds it)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# node 20 fetches the .wasm through its own fetch, which takes no file path.
wasm=(node --no-experimental-fetch "$wasm_js")
nat=("$native")
failures=0
check_same() {  # WHAT FILE_A FILE_B
  if cmp -s "$2" "$3"; then
    echo "ok: $1"
  else
    echo "FAIL: $1 differs"
    diff "$2" "$3" | head -20 || true
    failures=$((failures + 1))
  fi
}
# run NAME COMMAND...: the command's standard output (attempts, final position, digest) in NAME.out
run() {
  local name=$1
  shift
  mkdir -p "$scratch/$name"
  if ! "$@" --content-dir "$content" --data-dir "$scratch/$name" >"$scratch/$name.out" 2>"$scratch/$name.log"; then
    echo "FAIL: $name exited with status $?"
    tail -20 "$scratch/$name.log"
    failures=$((failures + 1))
  fi
}

# The same bot run, three levels, in both builds.
run native-autoplay "${nat[@]}" --headless --autoplay --levels 3 --digest
run wasm-autoplay "${wasm[@]}" --headless --autoplay --levels 3 --digest
grep -q '^digest ' "$scratch/native-autoplay.out" || { echo "FAIL: the native run printed no digest"; failures=$((failures + 1)); }
check_same "attempt lines and digest of three levels" "$scratch/native-autoplay.out" "$scratch/wasm-autoplay.out"
check_same "save after three levels" "$scratch/native-autoplay/Save.save" "$scratch/wasm-autoplay/Save.save"

# A recording of each, replayed by the other (and by itself) from an empty data folder.
for maker in native wasm; do
  if [ "$maker" = native ]; then made=("${nat[@]}"); else made=("${wasm[@]}"); fi
  run "record-$maker" "${made[@]}" --headless --autoplay --levels 2 --digest --record "$scratch/$maker.touches"
  for player in native wasm; do
    if [ "$player" = native ]; then play=("${nat[@]}"); else play=("${wasm[@]}"); fi
    run "replay-$maker-by-$player" "${play[@]}" --headless --replay "$scratch/$maker.touches" --keep-progress --digest
  done
  grep -q '^final position ' "$scratch/replay-$maker-by-native.out" ||
    { echo "FAIL: the replay printed no final position"; failures=$((failures + 1)); }
  check_same "replays of the $maker recording (attempts, final position, digest)" \
    "$scratch/replay-$maker-by-native.out" "$scratch/replay-$maker-by-wasm.out"
  check_same "saves the $maker recording's replays reach" \
    "$scratch/replay-$maker-by-native/Save.save" "$scratch/replay-$maker-by-wasm/Save.save"
  check_same "the $maker recorded run's save and its replay's" \
    "$scratch/record-$maker/Save.save" "$scratch/replay-$maker-by-wasm/Save.save"
done
cat "$scratch/wasm-autoplay.out"
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "the node build and the native build agree"
