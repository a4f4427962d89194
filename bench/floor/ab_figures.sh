#!/bin/sh
# Two builds' frame rates against the floor, level 1 and the sample scene at 540x960 under
# llvmpipe, in alternating order (A B, then B A, ...) in one run, pinned to the given cores. Each
# line is one `canopy --bench` run of a build, with its own floor (the build's canopy_floor).
#   bench/floor/ab_figures.sh BUILD_A BUILD_B CORES ROUNDS   e.g. ../main/build/release build/release 2,3 6
set -eu
a=$1
b=$2
cores=${3:-2-5}
rounds=${4:-6}
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0
export MESA_SHADER_CACHE_DIR="$tmp/mesa"
run() {  # SIDE BUILD NAME ARGS...
    side=$1; build=$2; name=$3; shift 3
    # As in floor_figures.sh: the bot's frames take the disk driver, a scene on the system clock the dummy one.
    case " $* " in
        *" --autoplay "*) export SDL_AUDIODRIVER=disk ;;
        *) export SDL_AUDIODRIVER=dummy ;;
    esac
    export CANOPY_FLOOR="$build/bench/canopy_floor"
    data="$tmp/data-$side"
    mkdir -p "$data"
    out=$(taskset -c "$cores" "$build/app/canopy" --data-dir "$data" --content-dir "$root/content" --bench "$@" \
          2>/dev/null | grep -E "frames per second|Against" | tr '\n' ' ')
    game=$(echo "$out" | sed -n 's/.*s: \([0-9.]*\) frames per second (540.*/\1/p')
    floor=$(echo "$out" | sed -n 's/.*Floor[^:]*:[^,]*, \([0-9.]*\) frames per second.*/\1/p')
    ratio=$(echo "$out" | sed -n 's/.*Against the floor: frame rate \([0-9.]*\)x.*/\1/p')
    slices=$(echo "$out" | sed -n 's/.*Slices, game\/floor frames per second (draws replayed): \(.*\) Against.*/\1/p')
    echo "$round $side $name cores=$cores game $game floor $floor ratio $ratio ${slices:+| slices $slices}"
}
round=0
# Untimed starts: each side's shaders.cache and Mesa's cache warm before the rounds.
run A "$a" warmup --autoplay --frames 60 >/dev/null
run B "$b" warmup --autoplay --frames 60 >/dev/null
echo "# $(date -u +%FT%TZ) $(uptime)"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="A B"; else order="B A"; fi
    for side in $order; do
        if [ "$side" = A ]; then build=$a; else build=$b; fi
        run "$side" "$build" level1 --autoplay --frames 600
        run "$side" "$build" sample --scene samples/render/scene.json --frames 600
    done
done
echo "# $(date -u +%FT%TZ) $(uptime)"
