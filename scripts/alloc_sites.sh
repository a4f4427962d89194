#!/usr/bin/env bash
# Where the allocations BM_HeadlessLevel counts come from: runs one level of it under gdb with a
# breakpoint in the allocation counter's watch (bench/alloc_counter.h) and prints the call sites,
# most frequent first. Needs a release build (build/release) and gdb.
#   scripts/alloc_sites.sh [LEVEL] [SITES]
set -euo pipefail
cd "$(dirname "$0")/.."
level="${1:-1}"
sites="${2:-40}"
command -v gdb >/dev/null || { echo "alloc_sites: gdb is needed (apt-get install gdb)" >&2; exit 1; }
trace="$(mktemp)"
commands="$(mktemp)"
trap 'rm -f "$trace" "$commands"' EXIT
cat >"$commands" <<'GDB'
set pagination off
set print thread-events off
break canopy::bench::AllocationWatched
commands
silent
bt 14
continue
end
run
GDB
CANOPY_BENCH_WATCH=1 gdb -batch -nx -x "$commands" --args build/release/bench/canopy_bench \
    "--benchmark_filter=BM_HeadlessLevel/${level}\$" --benchmark_min_time=0.001 >"$trace" 2>&1
python3 - "$trace" "$sites" <<'PY'
import collections, re, sys
# The first frames of each stack that are ours: allocator and library frames say nothing.
library = re.compile(r"AllocationWatched|Count\(\)|^malloc|operator new|__libc|std::|__gnu_cxx|_M_|allocat|"
                     r"fmt::|nlohmann|\?\?|realloc|calloc|spdlog")
sites = collections.Counter()
stack = None
for line in open(sys.argv[1], errors="replace"):
    m = re.match(r"#(\d+)\s+(?:0x[0-9a-f]+ in )?(.*?)(?: \(.*)?$", line)
    if not m:
        continue
    if m.group(1) == "0":
        if stack is not None:
            sites[" < ".join(stack[:4])] += 1
        stack = []
    elif not library.search(m.group(2)):
        stack.append(m.group(2))
if stack is not None:
    sites[" < ".join(stack[:4])] += 1
for site, n in sites.most_common(int(sys.argv[2])):
    print(n, site)
print(sum(sites.values()), "allocations through malloc in the counted frames (pool blocks not shown)")
PY
