#pragma once
// A benchmark loop that reports the heap allocations per iteration as the counter "allocs".
// Include after support/AllocationCounter.h (which only one file of a program includes).
#include <benchmark/benchmark.h>

namespace bench {

template <class F>
void Measured(benchmark::State& state, F&& body) {
    body();   // warm-up: lazily created services grow here
    const AllocationScope measured;
    for (auto _ : state) body();
    state.counters["allocs"] =
        static_cast<double>(measured.Counted().Total()) / static_cast<double>(state.iterations());
}

}  // namespace bench
