// Unpacking of a global 0.25 degree field (1440 x 721 points) at several widths, with
// and without a bitmap; items are grid points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "decode/packing/bds_unpack.h"
#include "support/grib_builder.h"

namespace {

constexpr std::int64_t points = 1440 * 721;

// The bitmap (if any) followed by the packed data, as they lie in a record.
struct Packed {
  dovix::test::Octets octets;
  std::size_t data = 0;  // offset of the packed data
};

// Random integers; the bitmap, when there is one, has runs of present and missing points
// (a land mask of about 30% land) with a few isolated points.
Packed make_packed(int bits, bool with_bitmap) {
  std::mt19937_64 random(bits);
  std::vector<bool> present(points, true);
  if (with_bitmap) {
    bool land = false;
    for (std::int64_t i = 0; i < points; ++i) {
      if (random() % (land ? 40 : 90) == 0) land = !land;
      present[i] = !land != (random() % 50 == 0);
    }
  }
  std::vector<std::uint64_t> ints;
  for (std::int64_t i = 0; i < points; ++i) {
    if (present[i]) ints.push_back(random() & ((std::uint64_t{1} << bits) - 1));
  }
  Packed p;
  if (with_bitmap) {
    p.octets = dovix::test::make_bms(present);
    p.octets.erase(p.octets.begin(), p.octets.begin() + 6);
  }
  p.data = p.octets.size();
  const dovix::test::Octets data = dovix::test::pack_bits(ints, bits);
  p.octets.insert(p.octets.end(), data.begin(), data.end());
  return p;
}

void BM_unpack(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  const bool with_bitmap = state.range(1) != 0;
  const Packed p = make_packed(bits, with_bitmap);
  std::vector<float> values(points);
  for (auto _ : state) {
    const unsigned char* octets = p.octets.data();
    dovix::BDS_unpack(values.data(), octets + p.data, with_bitmap ? octets : nullptr, bits, points,
                      200.0, std::ldexp(1.0, 7 - bits), octets + p.octets.size());
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * points);
}

BENCHMARK(BM_unpack)
    ->ArgNames({"bits", "bitmap"})
    ->ArgsProduct({{8, 12, 13, 16, 20, 24, 25}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
