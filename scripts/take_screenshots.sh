#!/usr/bin/env bash
# Takes screenshots of the game's screens as a player sees them at 540 x 960 and writes them to
# docs/screenshots/: title, game, tutorial, pause, win and fail (PNG, from the game's own
# --screenshot). Each shot starts from a fresh data folder, so each plays level 1.
#
#   scripts/take_screenshots.sh [OUTPUT_DIR]
#
# The title, game, win and fail shots run under SDL's offscreen driver; the bot's fixed clock makes
# their frames the same on every run. The tutorial and pause shots need a player's mouse and keys,
# so they run in a window on a private Xvfb server, driven by xdotool (both installed by
# scripts/setup.sh). The game must be built first (scripts/play.sh or scripts/test.sh);
# CANOPY_APP names another executable. Exits with status 1, naming the shot, when one is missing.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
app="${CANOPY_APP:-$root/build/release/app/canopy}"
out="${1:-$root/docs/screenshots}"

# Frames of the offscreen shots (with --autoplay on the bot's clock), counted as the window shows
# them. The win and fail shots play two attempts so that the game stays on after the first one
# ends; the bot taps each end screen away as soon as it has faded in (the win screen at frame
# 1766, the fail screen at 594), so their shots are the frame before.
title_frame=3      # the title, fully shown (it goes after 1.5 s, or at the bot's tap from frame 4)
game_frame=580     # the runner just over the first gap, the umbrella open
win_frame=1765     # the win screen, faded in
fail_frame=593     # the fail screen, faded in, the runner falling beside the track it missed
# The windowed shots run on the system clock. The pause shot's frame only has to come after the
# Escape sent some 4 s after the first frame (on a very fast machine raise CANOPY_PAUSE_FRAMES);
# the tutorial shot's is worked out from the frame rate (CANOPY_TUTORIAL_FRAMES sets it).
pause_frames="${CANOPY_PAUSE_FRAMES:-3000}"

keep_logs=0
fail() {
    echo "take_screenshots: $*" >&2
    keep_logs=1
    exit 1
}

[[ -x "$app" ]] || fail "no game at $app: build it first (scripts/play.sh or scripts/test.sh)"
for tool in Xvfb xdotool; do
    command -v "$tool" > /dev/null || fail "$tool is missing: run scripts/setup.sh"
done
mkdir -p "$out"

tmp="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
    if [[ -n "$game_pid" ]]; then kill "$game_pid" 2> /dev/null || true; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2> /dev/null || true; fi
    if ((keep_logs)); then echo "take_screenshots: logs kept in $tmp" >&2; else rm -rf "$tmp"; fi
}
trap cleanup EXIT

export LIBGL_ALWAYS_SOFTWARE=1

# check NAME: the shot was written as a PNG.
check() {
    local file="$out/$1.png"
    [[ -s "$file" ]] || fail "the $1 shot is missing ($file was not written; see $tmp/$1.log)"
    [[ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] ||
        fail "the $1 shot ($file) is not a PNG"
}

# offscreen NAME FRAME ARGS...: the Nth frame under SDL's offscreen driver.
offscreen() {
    local name="$1" frame="$2"
    shift 2
    mkdir -p "$tmp/data-$name"
    SDL_VIDEODRIVER=offscreen "$app" "$@" --no-vsync --frames "$frame" --data-dir "$tmp/data-$name" \
        --screenshot "$out/$name.png" > "$tmp/$name.log" 2>&1 ||
        fail "the game failed while taking the $name shot (see $tmp/$name.log)"
}

# windowed NAME FRAMES STEP: starts the game in a window on the Xvfb server, waits for its title to
# go, runs STEP (a function given the window) and keeps frame FRAMES. Returns 2 when the game had
# ended before STEP was done.
windowed() {
    local name="$1" frames="$2" step="$3"
    rm -rf "$tmp/data-$name"
    mkdir -p "$tmp/data-$name"
    "$app" --frames "$frames" --no-vsync --stats --data-dir "$tmp/data-$name" \
        --screenshot "$out/$name.png" > "$tmp/$name.log" 2>&1 &
    game_pid=$!
    local window
    window="$(timeout 30 xdotool search --sync --name '^Canopy$' | head -n 1)" ||
        fail "the game's window did not open for the $name shot (see $tmp/$name.log)"
    local i
    for ((i = 0; i < 150; i++)); do
        grep -q 'First frame shown' "$tmp/$name.log" && break
        sleep 0.2
    done
    sleep 2.5  # the title goes after 1.5 s; the level then waits for its start tap
    "$step" "$window"
    local ended=0
    kill -0 "$game_pid" 2> /dev/null || ended=1
    wait "$game_pid" || fail "the game failed while taking the $name shot (see $tmp/$name.log)"
    game_pid=""
    ((ended == 0)) || return 2
}

# The pause screen: tap to start, run a moment, then Escape (the back key). Game time stands
# still while it is up, so any later frame shows it.
pause_step() {
    xdotool mousemove --window "$1" 270 600 click 1
    sleep 0.8
    xdotool key --window "$1" Escape
}
# The tutorial: tap to start and touch nothing more. The hint comes up a moment later and stays
# until it is done, but game time only slows under it: some 14 s after the tap the runner falls.
tutorial_step() {
    xdotool mousemove --window "$1" 270 600 click 1
}

for name in title game tutorial pause win fail; do rm -f "$out/$name.png"; done

exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 540x960x24 -nolisten tcp > "$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for ((i = 0; i < 100; i++)); do
    [[ -s "$tmp/display" ]] && break
    sleep 0.1
done
[[ -s "$tmp/display" ]] || fail "Xvfb did not start (see $tmp/xvfb.log)"
display="$(head -n 1 "$tmp/display")"
export DISPLAY=":$display"

# The windowed shots run first and alone, as they go by the system clock.
windowed pause "$pause_frames" pause_step ||
    fail "the game ended before the pause shot's Escape was sent: raise CANOPY_PAUSE_FRAMES"
# The tutorial shot is taken some 5 s after the start tap, at the frame rate the pause run had
# (about 8 s after the first frame); too late (the runner fell) or too early (the game ended
# before the tap), it is taken again with fewer or more frames.
fps="$(sed -n 's/.* \([0-9.]*\) frames per second.*/\1/p' "$tmp/pause.log" | tail -n 1)"
[[ -n "$fps" ]] || fail "the pause run did not report its frame rate (see $tmp/pause.log)"
tutorial_frames="${CANOPY_TUTORIAL_FRAMES:-$(awk -v f="$fps" 'BEGIN { printf "%d", f * 8 }')}"
for attempt in 1 2 3 4; do
    if windowed tutorial "$tutorial_frames" tutorial_step; then
        grep -q '"ProgressionFailed"' "$tmp/tutorial.log" || break
        echo "take_screenshots: the tutorial shot came after the fall; again with fewer frames" >&2
        tutorial_frames=$((tutorial_frames * 2 / 3))
    else
        echo "take_screenshots: the tutorial shot came before the tap; again with more frames" >&2
        tutorial_frames=$((tutorial_frames * 3 / 2))
    fi
    rm -f "$out/tutorial.png"
    ((attempt < 4)) || fail "no frame count gave the tutorial shot (last tried: $tutorial_frames)"
done

# The offscreen shots follow the bot's clock: the same frames on every run, side by side.
offscreen title "$title_frame" &
p_title=$!
offscreen game "$game_frame" --autoplay &
p_game=$!
offscreen win "$win_frame" --autoplay --levels 2 &
p_win=$!
offscreen fail "$fail_frame" --autoplay=wrong --levels 2 &
p_fail=$!
status=0
for p in "$p_title" "$p_game" "$p_win" "$p_fail"; do wait "$p" || status=1; done
((status == 0)) || fail "an offscreen shot failed (see the message above)"

for name in title game tutorial pause win fail; do check "$name"; done
echo "Screenshots written to $out ($tutorial_frames frames for the tutorial at $fps frames a second)"
