#pragma once
// A counter of time per item (seconds, shown with SI prefixes) for
// benchmarks whose size is their argument.
#include <benchmark/benchmark.h>

inline benchmark::Counter TimePerItem(const benchmark::State& state, double items_per_iteration) {
  return benchmark::Counter(items_per_iteration * static_cast<double>(state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
