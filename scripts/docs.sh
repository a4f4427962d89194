#!/usr/bin/env bash
# Builds the tool library's API reference with Doxygen (docs/Doxyfile) into build/docs/html/.
# Installs Debian's doxygen first when it is missing (through sudo when not root). Fails, listing
# them, on any warning: an undocumented public name of quorvel_tools is one.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v doxygen >/dev/null 2>&1; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq doxygen
fi

mkdir -p build/docs
log=build/docs/warnings.txt
if doxygen docs/Doxyfile 2>"$log"; then
    echo "docs: build/docs/html/index.html, no warnings"
else
    sort -u "$log"
    echo "docs: $(sort -u "$log" | grep -c ': \(error\|warning\):') warnings (build/docs/warnings.txt); the reference is not done" >&2
    exit 1
fi
