#!/bin/sh
# The rendering and start-up figures against the floor: level 1 and the sample scene at 540x960
# under llvmpipe (SDL's offscreen driver), and three levels for peak memory, each pinned to the
# given cores; every run of the game is followed by the floor on one of its frames (canopy --bench).
#   bench/floor/floor_figures.sh BUILD_DIR CORES ROUNDS   e.g. build/release 2-5 3
set -eu
build=${1:-build/release}
cores=${2:-2-5}
rounds=${3:-3}
root=$(cd "$(dirname "$0")/../.." && pwd)
app="$build/app/canopy"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=0
# Mesa's shader cache in a folder of this run's own, filled by an untimed start before the rounds:
# the game and the floor (its child, in its environment) find it warm alike, whatever else on the
# machine does with the user's cache. "cold" below is the game's own shaders.cache only;
# bench/floor/first_frame_figures.sh also measures starts with Mesa's cache off.
export MESA_SHADER_CACHE_DIR="$tmp/mesa"
run() {  # NAME CACHE(cold|warm) ARGS...
    name=$1; cache=$2; shift 2
    # The bot's frames mix their sound by the game's own clock, and a device that plays in real
    # time (the dummy driver's included) holds them to it: sixty frames a second, whatever the
    # renderer could do; the disk driver with no delay takes it as fast as the frames make it.
    # Played on the system clock the device mixes for itself, and that driver would spin a core.
    case " $* " in
        *" --autoplay "*) export SDL_AUDIODRIVER=disk ;;
        *) export SDL_AUDIODRIVER=dummy ;;
    esac
    data="$tmp/data-$name-$cache"
    rm -rf "$data"; mkdir -p "$data"
    if [ "$cache" = warm ] && [ -f "$tmp/shaders.cache" ]; then cp "$tmp/shaders.cache" "$data/"; fi
    out=$(taskset -c "$cores" "$app" --data-dir "$data" --content-dir "$root/content" --bench "$@" 2>/dev/null \
          | grep -E "First frame|frames per second|Peak|Floor|Against" | tr '\n' ' ')
    [ -f "$data/shaders.cache" ] && cp "$data/shaders.cache" "$tmp/shaders.cache"
    echo "$round $name $cache cores=$cores | $out"
}
round=0
run level1 warm --autoplay --frames 60 >/dev/null
echo "# $(date -u +%FT%TZ) $(uptime)"
for round in $(seq "$rounds"); do
    run level1 cold --autoplay --frames 600
    run level1 warm --autoplay --frames 600
    run sample warm --scene samples/render/scene.json --frames 600
    run levels3 warm --autoplay --levels 3 --frames 100000
done
echo "# $(date -u +%FT%TZ) $(uptime)"
