#!/bin/sh
# Installs a built tree into a fresh prefix and builds other people's projects on that prefix
# alone: a headless game on a machine where SDL2 and epoxy cannot be found, a windowed one, and
# the examples and the second game of examples/, each of which is then run.
#
#   check_package.sh CMAKE CTEST BUILD_TREE SOURCE_DIR WORK_DIR GENERATOR BUILD_TYPE CXX
set -eu
cmake=$1 ctest=$2 tree=$3 source=$4 work=$5 generator=$6 build_type=$7 cxx=$8

rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
"$cmake" --install "$tree" --prefix "$prefix" >/dev/null
for wanted in lib/cmake/canopy/canopyConfig.cmake lib/cmake/canopy/canopyConfigVersion.cmake \
              include/platform/core/engine.h include/quorvel_tools/touch_input/touch_manager.h; do
    if [ ! -f "$prefix/$wanted" ]; then
        echo "the install has no $wanted"
        exit 1
    fi
done
if [ -e "$prefix/include/game" ] || ls "$prefix"/lib/*game* >/dev/null 2>&1; then
    echo "the game itself was installed; only the engine and the tool library are for other games"
    exit 1
fi

configure() {  # SOURCE BINARY [options...]
    src=$1 bin=$2
    shift 2
    "$cmake" -S "$src" -B "$bin" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$bin.log" 2>&1 ||
        { cat "$bin.log"; exit 1; }
}

# pkg-config sees every module of this machine except SDL2 and epoxy; find_package may not look
# for them either.
hidden="$work/pkgconfig-without-window"
mkdir -p "$hidden"
for dir in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
    for pc in "$dir"/*.pc; do
        name=$(basename "$pc")
        case "$name" in sdl2.pc | epoxy.pc | '*.pc') continue ;; esac
        [ -e "$hidden/$name" ] || cp "$pc" "$hidden/"
    done
done
PKG_CONFIG_LIBDIR="$hidden" PKG_CONFIG_PATH="" \
    configure "$source/tests/package/headless" "$work/headless" \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_epoxy=ON
"$cmake" --build "$work/headless"
if readelf -d "$work/headless/headless_consumer" | grep -Ei 'SDL2|epoxy'; then
    echo "the headless consumer needs SDL2 or epoxy at run time"
    exit 1
fi
(cd "$work/headless" && ./headless_consumer)

configure "$source/tests/package/window" "$work/window"
"$cmake" --build "$work/window"
(cd "$work/window" && ./window_consumer)

if [ -f "$source/examples/CMakeLists.txt" ]; then
    configure "$source/examples" "$work/examples"
    "$cmake" --build "$work/examples"
    "$ctest" --test-dir "$work/examples" --output-on-failure
fi
echo "package consumers built and ran"
