// The -V range scan over the values of a global 0.25 degree field with missing points;
// items are values.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "inventory/value_range.h"

namespace {

void BM_value_range(benchmark::State& state) {
  std::mt19937 random(3);
  std::vector<float> values(1440 * 721);
  for (float& v : values) {
    v = random() % 4 == 0 ? dovix::missing_value : static_cast<float>(random() % 100000) * 0.01f;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        dovix::value_range(values.data(), static_cast<std::int64_t>(values.size())));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_value_range)->Unit(benchmark::kMicrosecond);

}  // namespace
