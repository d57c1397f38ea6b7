#include "bench/cold_caches.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace brevark::bench {

namespace {

// Above the last-level cache one core reaches on today's servers (32 to 96 MiB per group of
// cores); 32 MiB was seen to leave part of the previous run cached on such a machine.
constexpr std::size_t kBufferBytes = std::size_t{256} << 20;
constexpr std::size_t kLineBytes = 64;

}  // namespace

void ClearCpuCaches() {
  static std::vector<unsigned char> buffer(kBufferBytes, 1);
  unsigned sum = 0;
  for (std::size_t at = 0; at < buffer.size(); at += kLineBytes) sum += buffer[at];
  benchmark::DoNotOptimize(sum);
}

}  // namespace brevark::bench
