// The geometry's costs: the Gaussian latitudes of N = 1280 (computed once per grid, and to
// stay under 10 ms), and the CSV text of a 0.25-degree field beside its -text lines.

#include <benchmark/benchmark.h>

#include <vector>

#include "dump/csv_dump.h"
#include "dump/text_dump.h"
#include "decode/grid/gaussian_latitudes.h"
#include "geometry/grid_geometry.h"
#include "support/grib_builder.h"

namespace {

// Times the computation of one set of Gaussian latitudes, then the formatting of a quarter-degree
// field as CSV lines and as plain text lines. QuarterDegree builds the grid description, values
// and output buffer before timing starts, and both formatting benchmarks walk its values in blocks
// of 65536, so their times compare directly. Each block overwrites the one before it in the
// buffer, and nothing goes to a file.
void BM_gaussian_latitudes_n1280(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(dovix::compute_gaussian_latitudes(1280));
}
BENCHMARK(BM_gaussian_latitudes_n1280)->Unit(benchmark::kMillisecond);

// 1440 x 721 values between 200 and 320.
struct QuarterDegree {
  dovix::test::Octets gds = dovix::test::latlon_gds(1440, 721, 90000, 0, -90000, 359750, 250, 250);
  std::vector<float> values = std::vector<float>(1440 * 721);
  // 2^16 times 2^10 bytes is 64 MiB, which leaves 1024 bytes for each of the 65536 lines of a
  // block.
  std::vector<char> out = std::vector<char>(std::size_t{1} << 16 << 10);
  QuarterDegree() {
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = 200.0f + float(k % 12000) / 100.0f;
  }
};

void BM_csv_lines_quarter_degree(benchmark::State& state) {
  QuarterDegree f;
  const auto g = dovix::grid_geometry(f.gds.data(), 32, 1440 * 721).geometry;
  for (auto _ : state) {
    for (std::int64_t first = 0; first < g.points; first += 65536) {
      // The field has 1,038,240 points: fifteen full blocks, then a last one of 55,200.
      const std::int64_t n = std::min<std::int64_t>(65536, g.points - first);
      benchmark::DoNotOptimize(
          dovix::format_csv_lines(f.values.data() + first, g, first, n, f.out.data()));
    }
  }
}
BENCHMARK(BM_csv_lines_quarter_degree)->Unit(benchmark::kMillisecond);

void BM_text_lines_quarter_degree(benchmark::State& state) {
  QuarterDegree f;
  for (auto _ : state) {
    for (std::int64_t first = 0; first < 1440 * 721; first += 65536) {
      const std::int64_t n = std::min<std::int64_t>(65536, 1440 * 721 - first);
      benchmark::DoNotOptimize(dovix::format_text_lines(f.values.data() + first, n, f.out.data()));
    }
  }
}
BENCHMARK(BM_text_lines_quarter_degree)->Unit(benchmark::kMillisecond);

}  // namespace
