// Second-order packing of a global 0.25 degree field (1440 x 721 points) as ECMWF writes it:
// general extended packing, groups of 10 to 60 values, widths up to about 16 bits. Rows
// for the coded integers alone (each block handed over and dropped) and for the values
// (each block of integers scaled to single as the program does); with ecCodes on the machine,
// ecCodes decoding the same record to doubles beside them. Items are grid points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "decode/numbers/scale_integers.h"
#include "decode/packing/second_order.h"
#include "support/grib_builder.h"
#include "support/second_order_builder.h"

#ifdef DOVIX_BENCH_ECCODES
#include <eccodes.h>
#endif

namespace {

constexpr int nx = 1440;
constexpr int ny = 721;
constexpr std::int64_t points = std::int64_t{nx} * ny;

// A smooth temperature-like field with noise of +-`noise` integer steps, coded with
// spatial differencing of `order`.
dovix::test::Octets make_bds(int order, int noise) {
  std::mt19937 random(static_cast<unsigned>(order * 1000 + noise));
  std::vector<std::int64_t> ints;
  ints.reserve(points);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double smooth = 20000.0 + 9000.0 * std::cos((j - 360) * M_PI / 721.0) +
                            1500.0 * std::sin(i * 4.0 * M_PI / nx) * std::cos(j * 0.05);
      const int jitter = noise > 0 ? static_cast<int>(random() % (2 * noise + 1)) - noise : 0;
      ints.push_back(static_cast<std::int64_t>(smooth) + jitter);
    }
  }
  dovix::test::SoExtended extended;
  const auto groups =
      dovix::test::encode_groups(ints, order, {12, 31, 47, 20, 60, 10, 38, 25}, extended);
  extended.spd_width = 17;
  extended.width_width = 5;
  extended.length_width = 6;
  return dovix::test::general_extended_bds(
      groups, {.binary_scale = -7, .reference = 180.0, .first_order_width = 17}, extended);
}

const dovix::test::Octets& bds_of(int order, int noise) {
  static std::vector<std::pair<std::pair<int, int>, dovix::test::Octets>> made;
  for (const auto& [key, bds] : made) {
    if (key == std::pair{order, noise}) return bds;
  }
  made.push_back({{order, noise}, make_bds(order, noise)});
  return made.back().second;
}

struct Drop final : dovix::IntegerSink {
  void take(const std::int64_t* x, std::int64_t) override {
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
};

struct Scale final : dovix::IntegerSink {
  float* out;
  double scale;
  Scale(float* values, double s) : out(values), scale(s) {}
  void take(const std::int64_t* x, std::int64_t n) override {
    dovix::scale_integers(x, n, 180.0, scale, out);
    out += n;
  }
};

void BM_second_order_integers(benchmark::State& state) {
  const auto& bds = bds_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    Drop drop;
    const auto r = dovix::second_order_integers(bds, {}, points, drop);
    if (!r.ok) state.SkipWithError(r.problem.c_str());
  }
  state.SetItemsProcessed(state.iterations() * points);
  state.counters["octets"] = static_cast<double>(bds.size());
}

// float(R + 2^E * X) per value by the program's scaling, a block of integers at a time.
void BM_second_order_values(benchmark::State& state) {
  const auto& bds = bds_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<float> values(points);
  const double scale = std::ldexp(1.0, -7);
  for (auto _ : state) {
    Scale scaled(values.data(), scale);
    const auto r = dovix::second_order_integers(bds, {}, points, scaled);
    if (!r.ok) state.SkipWithError(r.problem.c_str());
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * points);
}

#ifdef DOVIX_BENCH_ECCODES
// ecCodes decoding the same record (in a GRIB message with a 1440 x 721 lat/lon GDS) to
// doubles; the handle is made anew each time, so that nothing decoded is kept.
void BM_second_order_eccodes(benchmark::State& state) {
  dovix::test::GribRecord record;
  record.gds = dovix::test::latlon_gds(nx, ny, 90000, 0, -90000, 359750, 250, 250);
  record.bds = bds_of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const dovix::test::Octets message = record.bytes();
  std::vector<double> values(points);
  for (auto _ : state) {
    codes_handle* h = codes_handle_new_from_message(nullptr, message.data(), message.size());
    std::size_t size = values.size();
    if (!h || codes_get_double_array(h, "values", values.data(), &size) != 0 ||
        size != values.size()) {
      state.SkipWithError("ecCodes cannot decode the record");
    }
    if (h) codes_handle_delete(h);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_second_order_eccodes)
    ->ArgNames({"order", "noise"})
    ->ArgsProduct({{0, 2}, {0, 40}})
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_second_order_integers)
    ->ArgNames({"order", "noise"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 40}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_second_order_values)
    ->ArgNames({"order", "noise"})
    ->ArgsProduct({{0, 2}, {0, 40}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
