#!/usr/bin/env bash
# Builds the browser version of Canopy into build/web/: canopy.wasm, canopy.js, the preloaded
# content (canopy.data) and our own page, manifest and service worker.
#   scripts/build_web.sh          the page (preset "web", its CMake tree in build/web-cmake/)
#   scripts/build_web.sh --node   also the same game for node (build/web-node/canopy.js, linked
#                                 from the same libraries), which the digest tests run
#   scripts/build_web.sh --deps   only the SDL2 and Bullet libraries
#
# Debian's emscripten has a frozen cache: it cannot fetch its SDL2 port, nor anything else. So SDL2
# and Bullet are built here from Debian's own sources (the versions the desktop build links) with
# emcmake, once, into build/web-deps/prefix; a later run finds them there and builds only our code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
node_build=no
deps_only=no
for arg in "$@"; do
  case "$arg" in
    --node) node_build=yes ;;
    --deps) deps_only=yes ;;
    *)
      echo "usage: scripts/build_web.sh [--node] [--deps]" >&2
      exit 2
      ;;
  esac
done
jobs=${CANOPY_WEB_JOBS:-2}

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# --- packages -------------------------------------------------------------------------------------
scripts/setup.sh
packages=(emscripten chromium dpkg-dev gzip python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# node and npm may come from another packaging of node than Debian's (which then conflicts).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# emcc's link step runs JavaScript tools (acorn, ...) that Debian installs for node outside its
# own search path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- SDL2 and Bullet from Debian's sources, built once ---------------------------------------------
deps=$root/build/web-deps
prefix=$deps/prefix
sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
bullet_version=$(dpkg-query -W -f='${Version}' libbullet-dev)
emcc_version=$(emcc -dumpversion)
stamp="sdl2 $sdl_version, bullet $bullet_version, emscripten $emcc_version"

# apt-get source needs a deb-src line for the suites the machine installs from.
add_source_lines() {
  local list=/etc/apt/sources.list.d/canopy-deb-src.sources
  [ -e "$list" ] && return 0
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    list=/etc/apt/sources.list.d/canopy-deb-src.list
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | "${sudo_cmd[@]}" tee "$list" >/dev/null
  else
    echo "No apt source list to add deb-src lines to" >&2
    return 1
  fi
  "${sudo_cmd[@]}" apt-get update -qq
}

# fetch_source PACKAGE VERSION: Debian's source of PACKAGE at VERSION, unpacked under $deps/src.
fetch_source() {
  local package=$1 version=$2
  mkdir -p "$deps/src"
  local dir
  dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n 1)
  if [ -z "$dir" ]; then
    add_source_lines
    (cd "$deps/src" && apt-get source -qq "$package=$version" >/dev/null)
    dir=$(find "$deps/src" -maxdepth 1 -mindepth 1 -type d -name "$package-*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "apt-get source $package gave no source folder" >&2; exit 1; }
  echo "$dir"
}

# A fresh clone (CI's) takes the libraries from the machine's cache of them when it has them.
cache=${CANOPY_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/canopy-web-deps}
cached=$cache/$(echo "$stamp" | md5sum | cut -c1-16)
if [ "$(cat "$prefix/stamp" 2>/dev/null)" != "$stamp" ] && [ "$(cat "$cached/stamp" 2>/dev/null)" = "$stamp" ]; then
  echo "SDL2 and Bullet for the browser from $cached"
  rm -rf "$prefix"
  mkdir -p "$deps"
  cp -a "$cached" "$prefix"
fi
if [ "$(cat "$prefix/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "Building SDL2 and Bullet for the browser ($stamp) into $prefix"
  rm -rf "$prefix" "$deps/build"
  # The source package of libsdl2-dev is libsdl2, of libbullet-dev bullet.
  sdl_src=$(fetch_source libsdl2 "$sdl_version")
  bullet_src=$(fetch_source bullet "$bullet_version")
  common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
          -DCMAKE_C_FLAGS=-fexceptions -DCMAKE_CXX_FLAGS=-fexceptions)
  emcmake cmake -S "$bullet_src" -B "$deps/build/bullet" "${common[@]}" \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >"$deps/bullet.log"
  cmake --build "$deps/build/bullet" -j "$jobs" >>"$deps/bullet.log"
  cmake --install "$deps/build/bullet" >>"$deps/bullet.log"
  emcmake cmake -S "$sdl_src" -B "$deps/build/sdl2" "${common[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    >"$deps/sdl2.log"
  cmake --build "$deps/build/sdl2" -j "$jobs" >>"$deps/sdl2.log"
  cmake --install "$deps/build/sdl2" >>"$deps/sdl2.log"
  echo "$stamp" >"$prefix/stamp"
fi
if [ "$(cat "$cached/stamp" 2>/dev/null)" != "$stamp" ] && mkdir -p "$cache" 2>/dev/null; then
  { rm -rf "$cached.new" && cp -a "$prefix" "$cached.new" && rm -rf "$cached" && mv "$cached.new" "$cached"; } ||
    echo "(could not keep a copy of SDL2 and Bullet in $cache)"
fi
[ "$deps_only" = yes ] && exit 0

# --- the game ----------------------------------------------------------------------------------------
export CCACHE_BASEDIR=$root
targets=(canopy canopy_page)
[ "$node_build" = yes ] && targets+=(canopy_node)
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs" --target "${targets[@]}"
# What a phone downloads, compressed as a server sends it.
total=0
for f in canopy.wasm canopy.js canopy.data; do
  total=$((total + $(gzip -9 -c "build/web/$f" | wc -c)))
done
echo "build/web/: canopy.wasm + canopy.js + canopy.data, gzipped: $((total / 1024)) KiB"
