#!/usr/bin/env python3
"""Compares two Google Benchmark JSON results (--benchmark_out=FILE --benchmark_out_format=json).

    scripts/bench_compare.py A.json B.json

For each benchmark in both, prints the median real time of A and of B (over repetitions, or the
single run) and B's time as a fraction of A's; counters present in both are shown the same way.
"""
import json
import statistics
import sys


def load(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            continue
        runs.setdefault(b.get("run_name", b["name"]), []).append(b)
    return runs


def median(runs, key):
    values = [r[key] for r in runs if isinstance(r.get(key), (int, float))]
    return statistics.median(values) if values else None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    a, b = load(sys.argv[1]), load(sys.argv[2])
    print(f"{'benchmark':40} {'A':>12} {'B':>12} {'B/A':>7}")
    for name in [n for n in a if n in b]:
        unit = a[name][0].get("time_unit", "ns")
        ta, tb = median(a[name], "real_time"), median(b[name], "real_time")
        ratio = f"{tb / ta:7.3f}" if ta else "      -"
        print(f"{name:40} {ta:10.3f}{unit:>2} {tb:10.3f}{unit:>2} {ratio}")
        skip = {"real_time", "cpu_time", "iterations", "repetitions", "repetition_index", "threads",
                "family_index", "per_family_instance_index"}
        for key in sorted(k for k in a[name][0] if k not in skip):
            ca, cb = median(a[name], key), median(b[name], key)
            if ca is not None and cb is not None:
                print(f"  {key:38} {ca:12.4g} {cb:12.4g}")


if __name__ == "__main__":
    main()
