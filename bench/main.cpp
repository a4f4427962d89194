// The benchmark runner. Each suite lives in its own *_bench.cpp file.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
