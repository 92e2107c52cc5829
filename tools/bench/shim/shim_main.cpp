// The runner's main, in its own object so a benchmark with BENCHMARK_MAIN keeps its own.
#include "benchmark/benchmark.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
