#!/usr/bin/env bash
# Where the allocations BM_HeadlessLevel counts come from: runs one level of it under gdb with a
# breakpoint in the allocation counter's watch (bench/alloc_counter.h) and prints the call sites,
# most frequent first. Needs a release build (build/release) and gdb.
#   scripts/alloc_sites.sh [LEVEL] [SITES] [PHASE]
# With ALLOC_SITES_TRACE=FILE the whole gdb trace (every stack) is kept in FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
level="${1:-1}"
sites="${2:-40}"
phase="${3:-all}"  # restart, steady, finish, after (the frames after the finish line) or all
command -v gdb >/dev/null || { echo "alloc_sites: gdb is needed (apt-get install gdb)" >&2; exit 1; }
trace="$(mktemp)"
commands="$(mktemp)"
trap 'rm -f "$commands"; [ -n "${ALLOC_SITES_TRACE:-}" ] && mv "$trace" "$ALLOC_SITES_TRACE" || rm -f "$trace"' EXIT
cat >"$commands" <<'GDB'
set pagination off
set print thread-events off
break canopy::bench::AllocationWatched
commands
silent
printf "alloc-watch: phase %d frame %lu\n", (int)canopy_bench_watch_phase, (unsigned long)canopy_bench_watch_frame
bt 14
continue
end
break canopy::detail::PoolAllocate if (int)canopy_bench_watch_phase != 0
commands
silent
printf "alloc-watch: phase %d frame %lu pool\n", (int)canopy_bench_watch_phase, (unsigned long)canopy_bench_watch_frame
bt 14
continue
end
run
GDB
CANOPY_BENCH_WATCH=1 gdb -batch -nx -x "$commands" --args build/release/bench/canopy_bench \
    "--benchmark_filter=BM_HeadlessLevel/${level}\$" --benchmark_min_time=${ALLOC_SITES_MIN_TIME:-0.001} >"$trace" 2>&1 || { tail -20 "$trace" >&2; exit 1; }
python3 - "$trace" "$sites" "$phase" <<'PY'
import collections, re, sys
# The first frames of each stack that are ours: allocator and library frames say nothing.
library = re.compile(r"AllocationWatched|Count\(\)|^malloc|operator new|__libc|std::|__gnu_cxx|_M_|allocat|"
                     r"fmt::|nlohmann|\?\?|realloc|calloc|spdlog|PoolAllocate|PoolAllocator")
wanted = sys.argv[3]
lines = open(sys.argv[1], errors="replace").read().splitlines()
finish = {int(m.group(1)) for m in (re.match(r"alloc-watch: finish frame (\d+)", l) for l in lines) if m}
sites = {name: collections.Counter() for name in ("restart", "steady", "finish", "after")}
stack, where, pool = None, None, False

def close():
    if stack is not None and where in sites:
        sites[where][("pool: " if pool else "") + " < ".join(stack[:4])] += 1

# Level frames are numbered across attempts: those after the restart's and before the attempt's
# finish frame are steady, those after it come after the finish line.
restart_frame = -1
for line in lines:
    m = re.match(r"alloc-watch: phase (\d) frame (\d+)( pool)?", line)
    if m:
        close()
        phase, frame, pool = int(m.group(1)), int(m.group(2)), bool(m.group(3))
        if phase == 1:
            where, restart_frame = "restart", frame
        elif frame in finish:
            where = "finish"
        elif any(restart_frame < f < frame for f in finish):
            where = "after"
        else:
            where = "steady"
        stack = None if phase == 0 else []
        continue
    m = re.match(r"#(\d+)\s+(?:0x[0-9a-f]+ in )?(.*?)(?: \(.*)?$", line)
    if not m or stack is None or m.group(1) == "0":
        continue
    if not library.search(m.group(2)):
        stack.append(m.group(2))
close()
for name, counter in sites.items():
    if wanted not in ("all", name):
        continue
    print(f"== {name}: {sum(counter.values())} allocations (pool blocks marked pool:)")
    for site, n in counter.most_common(int(sys.argv[2])):
        print(n, site)
PY
