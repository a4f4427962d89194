#!/usr/bin/env python3
"""Runs the per-object scaling benchmarks of several builds in interleaved rounds, each benchmark
and size in a process of its own, and prints each round's ns_per_object, the medians and the
100k / 1k ratios.

    bench/scaling_rounds.py [--rounds N] [--cores LIST] [--sizes 1000,100000]
                            [--benchmarks BM_DestroyScene,BM_SceneReload] [--json OUT.json]
                            LABEL=CANOPY_BENCH ...

Within a round the builds take turns (their order reversed every other round, so that neither
always runs after the other), one process at a time, pinned with taskset to --cores. Each process
runs three repetitions and the figure kept is their median. The load average is read before each
process and shown, since the figures move with what else the machine runs. --json keeps every
process's figure (label, round, benchmark, size, ns_per_object, load average).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def run_one(binary, cores, name, size):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        cmd = ["taskset", "-c", cores, binary, f"--benchmark_filter=^{name}/{size}/",
               "--benchmark_repetitions=3", f"--benchmark_out={out.name}",
               "--benchmark_out_format=json"]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = json.load(open(out.name))
    values = [b["ns_per_object"] for b in data["benchmarks"]
              if b.get("run_type") != "aggregate" and "ns_per_object" in b]
    if not values:
        sys.exit(f"{binary}: no ns_per_object for {name}/{size}")
    return statistics.median(values)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cores", default="0")
    ap.add_argument("--sizes", default="1000,100000")
    ap.add_argument("--benchmarks", default="BM_DestroyScene,BM_SceneReload")
    ap.add_argument("--json")
    ap.add_argument("builds", nargs="+", help="LABEL=path/to/canopy_bench")
    args = ap.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    sizes = [int(s) for s in args.sizes.split(",")]
    names = args.benchmarks.split(",")
    rows = []
    for r in range(1, args.rounds + 1):
        order = builds if r % 2 else list(reversed(builds))
        for name in names:
            for size in sizes:
                for label, binary in order:
                    load = os.getloadavg()[0]
                    ns = run_one(binary, args.cores, name, size)
                    rows.append({"label": label, "round": r, "benchmark": name, "size": size,
                                 "ns_per_object": ns, "load_average": load})
                    print(f"r{r} {name}/{size} {label} {ns:8.1f} ns (load {load:.1f})", flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=1)
    print()
    print("# ns per object, round by round, then the median")
    for name in names:
        for size in sizes:
            for label, _ in builds:
                vals = [x["ns_per_object"] for x in rows
                        if x["label"] == label and x["benchmark"] == name and x["size"] == size]
                cells = " ".join(f"{v:7.0f}" for v in vals)
                print(f"{name + '/' + str(size):24} {label:>6} {cells}   median {statistics.median(vals):7.0f}")
    print(f"# {max(sizes)} / {min(sizes)} per object: of the medians (of the minimums; of each round's pair)")
    for name in names:
        for label, _ in builds:
            def vals(size):
                return [x["ns_per_object"] for x in rows
                        if x["label"] == label and x["benchmark"] == name and x["size"] == size]
            lo, hi = vals(min(sizes)), vals(max(sizes))
            per_round = " ".join(f"{h / l:.2f}" for l, h in zip(lo, hi))
            print(f"{name:24} {label:>6} {statistics.median(hi) / statistics.median(lo):.2f} "
                  f"({min(hi) / min(lo):.2f}; {per_round})")
    loads = [x["load_average"] for x in rows]
    print(f"# load average {min(loads):.1f} to {max(loads):.1f}")


if __name__ == "__main__":
    main()
