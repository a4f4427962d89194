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
rc=0
doxygen docs/Doxyfile 2>"$log" || rc=$?

# One message is Doxygen's own mistake, not ours: a class template that derives from its own
# explicit specialization (Store<T> : Store<void>, the pattern of the stores and singletons) is
# reported as a "potential recursive class relation" (doxygen issue 12026). Only that exact
# message, naming the class and its <void> specialization, is set aside; it is listed, not hidden.
known='error: Detected potential recursive class relation between class \([A-Za-z_:]*::\)\?\([A-Za-z_]*\) and base class \([A-Za-z_:]*::\)\?\2< void >!$'
real=$(sort -u "$log" | grep -v "$known" | grep -v '^$' || true)
if [ -z "$real" ] && { [ "$rc" -eq 0 ] || grep -q "$known" "$log"; }; then
    set_aside=$(sort -u "$log" | grep -c "$known" || true)
    echo "docs: build/docs/html/index.html, no warnings ($set_aside known Doxygen false positives set aside, in build/docs/warnings.txt)"
else
    echo "$real"
    echo "docs: $(echo "$real" | grep -c ': \(error\|warning\):') warnings (build/docs/warnings.txt); the reference is not done" >&2
    exit 1
fi
