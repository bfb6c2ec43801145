#pragma once
// Fills the machine's caches with memory of the benchmark's own, so that what a benchmark reads
// next comes from main memory, as it does in a frame after the memory went cold.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace bench_caches {

inline void Evict() {
    // 64 MB, larger than the machine's last-level cache; one write per 64-byte line.
    static std::vector<long> other(std::size_t{8} << 20);
    long sum = 0;
    for (std::size_t i = 0; i < other.size(); i += 8) sum += other[i]++;
    benchmark::DoNotOptimize(sum);
}

}  // namespace bench_caches
