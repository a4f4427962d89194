#!/bin/sh
# The first frame shown against the floor's, for one or more builds run alternately in each round
# (an A/B comparison in one run), in the three states a start can find the shader caches in:
#   warm: the driver's cache (Mesa's disk cache, a folder of this run's own, filled by an untimed
#         start of every build first) and the game's shaders.cache both hold what the game uses;
#   game-cold: the driver's cache warm, the game's data folder empty (no shaders.cache);
#   driver-off: the driver's cache switched off (MESA_SHADER_CACHE_DISABLE), as on a first start
#         anywhere, and then the driver offers no program binaries either.
# The floor runs as a child of the game (canopy --bench) with the same environment, so it always
# finds the driver's cache in the same state as the game.
#   bench/floor/first_frame_figures.sh CORES ROUNDS BUILD...   e.g. 2-5 5 ../main/build/release build/release
set -eu
cores=$1
rounds=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
    SDL_DISKAUDIODELAY=0 MESA_SHADER_CACHE_DIR="$tmp/mesa"
run() {  # BUILD STATE
    build=$1
    state=$2
    data="$tmp/data-$(echo "$build" | tr '/.' '__')"
    case $state in
        game-cold) data="$data-cold"; rm -rf "$data" ;;
        driver-off) data="$data-off"; rm -rf "$data" ;;
    esac
    mkdir -p "$data"
    if [ "$state" = driver-off ]; then
        export MESA_SHADER_CACHE_DISABLE=true
    else
        unset MESA_SHADER_CACHE_DISABLE
    fi
    taskset -c "$cores" "$build/app/canopy" --data-dir "$data" --content-dir "$root/content" --autoplay --bench \
        --frames 60 2>/dev/null | grep -E "^First frame|^Floor|^Against" | tr '\n' ' '
}
echo "# $(date -u +%FT%TZ) $(uptime)"
for build in "$@"; do
    run "$build" warm >/dev/null
    run "$build" warm >/dev/null
done
for round in $(seq "$rounds"); do
    for state in warm game-cold driver-off; do
        for build in "$@"; do
            out=$(run "$build" "$state")
            game=$(echo "$out" | sed -n 's/.*First frame shown \([0-9.]*\) ms.*/\1/p')
            floor=$(echo "$out" | sed -n 's/.*Floor.*first frame shown \([0-9.]*\) ms.*/\1/p')
            ratio=$(echo "$out" | sed -n 's/.*first frame \([0-9.]*\)x.*/\1/p')
            echo "$round $state cores=$cores $build | game ${game:-?} ms, floor ${floor:-?} ms, ${ratio:-?}x"
        done
    done
done
echo "# $(date -u +%FT%TZ) $(uptime)"
