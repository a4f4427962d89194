#!/usr/bin/env python3
"""How much of a build one header costs: the build steps ninja would run after touching it.

    scripts/header_rebuild_steps.py BUILD_DIR [--top N] [HEADER ...]

BUILD_DIR must be built and up to date. For each header (the N most included ones of the source
tree, by direct includes from the sources and by the objects whose dependency lists name it, then
those given), the header's time stamp is set to now, `ninja -n` counts the steps it would run, and the
time stamp is put back, so the build folder is left as it was. Prints a Markdown table.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import time

SOURCE_DIRS = ("platform", "quorvel_tools", "game", "app", "tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


MANIFEST = ".header_rebuild_steps.ninja"


def ninja(build, *args):
    # A copy of the manifest under another name: no edge rebuilds it, so a dry run is not cut short
    # by CMake's glob check, which is always out of date until it has run.
    return subprocess.run(["ninja", "-C", build, "-f", MANIFEST, *args], check=True, capture_output=True,
                          text=True).stdout


def total_steps(build):
    # Every edge that runs a command, as a clean build counts them.
    return sum(1 for line in ninja(build, "-t", "commands").splitlines() if line.strip())


def direct_includes(root):
    counts = collections.Counter()
    for folder in SOURCE_DIRS:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    with open(os.path.join(dirpath, name), errors="replace") as f:
                        for included in INCLUDE.findall(f.read()):
                            counts[included] += 1
    return counts


def dependents(build, root):
    """Objects whose dependency list names each header of the source tree."""
    counts = collections.Counter()
    prefix = os.path.realpath(root) + os.sep
    for line in ninja(build, "-t", "deps").splitlines():
        if line.startswith("    "):
            path = os.path.realpath(os.path.join(build, line.strip()))
            if path.startswith(prefix) and path.endswith(".h"):
                counts[path[len(prefix):]] += 1
    return counts


def steps_after_touching(build, root, header):
    path = os.path.join(root, header)
    before = os.stat(path)
    try:
        now = time.time_ns()
        os.utime(path, ns=(now, now))
        out = ninja(build, "-n")
    finally:
        os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))
    return sum(1 for line in out.splitlines() if re.match(r"\[\d+/\d+\]", line))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("headers", nargs="*")
    parser.add_argument("--top", type=int, default=5)
    args = parser.parse_intermixed_args()
    root = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
    shutil.copyfile(os.path.join(args.build, "build.ninja"), os.path.join(args.build, MANIFEST))
    try:
        report(args, root)
    finally:
        os.remove(os.path.join(args.build, MANIFEST))


def report(args, root):
    if ninja(args.build, "-n").strip().splitlines()[-1:] != ["ninja: no work to do."]:
        sys.exit(f"{args.build} is not up to date: build it first")
    direct = direct_includes(root)
    deps = dependents(args.build, root)
    by_direct = [h for h, _ in direct.most_common() if os.path.isfile(os.path.join(root, h))]
    by_deps = [h for h, _ in deps.most_common()]
    headers = []
    for h in by_direct[: args.top] + by_deps[: args.top] + args.headers:
        if h not in headers:
            headers.append(h)
    total = total_steps(args.build)
    print(f"{total} build steps in all\n")
    print("| header | included directly by | in the dependencies of | steps after touching it |")
    print("|---|---:|---:|---:|")
    for h in headers:
        steps = steps_after_touching(args.build, root, h)
        print(f"| `{h}` | {direct[h]} | {deps[h]} | {steps} ({100 * steps / total:.0f}%) |")


if __name__ == "__main__":
    main()
