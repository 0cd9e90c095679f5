// Whole records of other packings through unpack_values, as -V and the dumps decode them:
// a global 0.25 degree field (1440 x 721 points) in ECMWF's second-order packing, with and
// without a bitmap, and as IEEE singles. Items are grid points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "decode/bitmap/bitmap.h"
#include "decode/grid/grid_size.h"
#include "decode/packing/unpack.h"
#include "grib/fields/bms_fields.h"
#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/second_order_builder.h"

namespace {

// Builds a complete GRIB record in memory, splits it into sections once, then times the decoding
// of those sections to floats. The integers and the bitmap come from generators with fixed seeds,
// so each run decodes the same record. Counting the missing points is inside the timed loop, while
// building and splitting the record are not. Both packings carry the same integers at the same
// scale, so their rows differ in the coding and not in the field.
constexpr int nx = 1440;
constexpr int ny = 721;
constexpr std::int64_t points = std::int64_t{nx} * ny;

// Smooth integers with noise; with a bitmap, about a third of the points (in runs) missing.
std::vector<std::int64_t> field(const std::vector<bool>& present) {
  std::mt19937 random(7);
  std::vector<std::int64_t> ints;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const double smooth = 20000.0 + 9000.0 * std::cos((j - 360) * M_PI / 721.0) +
                            1500.0 * std::sin(i * 4.0 * M_PI / nx) * std::cos(j * 0.05);
      if (present[static_cast<std::size_t>(j) * nx + i]) {
        // The remainder is cast to int before 10 is taken off, so the noise runs from -10 to 10
        // and does not wrap as unsigned. Missing points draw no random number and add no integer.
        ints.push_back(static_cast<std::int64_t>(smooth) + static_cast<int>(random() % 21) - 10);
      }
    }
  }
  return ints;
}

dovix::test::Octets record_octets(const std::string& kind, bool with_bitmap) {
  using namespace dovix::test;
  std::vector<bool> present(points, true);
  if (with_bitmap) {
    std::mt19937 random(3);
    bool land = false;
    for (auto&& p : present) {
      // The chance of a switch depends on the current state: runs average 90 present points and 40
      // missing ones, so about 40 / 130, or 31%, of the points are missing.
      if (random() % (land ? 40 : 90) == 0) land = !land;
      p = !land;
    }
  }
  const std::vector<std::int64_t> ints = field(present);
  GribRecord r;
  r.gds = latlon_gds(nx, ny, 90000, 0, -90000, 359750, 250, 250);
  if (with_bitmap) r.bms = make_bms(present);
  if (kind == "ieee") {
    std::vector<double> values(ints.begin(), ints.end());
    // The same scaling as the second-order branch, whose binary scale of -7 divides by 128: an
    // integer of 20000 becomes 180 + 156.25 = 336.25.
    for (double& v : values) v = 180.0 + v / 128.0;
    r.bds = make_ieee_bds(values, 1);
  } else {
    SoExtended extended;
    const auto groups = encode_groups(ints, 2, {12, 31, 47, 20, 60, 10, 38, 25}, extended);
    extended.spd_width = 17;
    extended.width_width = 5;
    extended.length_width = 6;
    r.bds = general_extended_bds(
        groups, {.binary_scale = -7, .reference = 180.0, .first_order_width = 17}, extended);
  }
  Octets octets = r.bytes();
  // The zero octets added here lie past the end of the record; the caller takes record_slack off
  // again to get the true length, so the two must change together.
  octets.resize(octets.size() + dovix::record_slack, 0);
  return octets;
}

void BM_unpack_record(benchmark::State& state, const std::string& kind) {
  const bool with_bitmap = state.range(0) != 0;
  const dovix::test::Octets octets = record_octets(kind, with_bitmap);
  const auto length = static_cast<std::int64_t>(octets.size() - dovix::record_slack);
  const dovix::SplitResult split = dovix::split_grib(octets.data(), length, length);
  std::vector<float> values;
  for (auto _ : state) {
    // The grid size counts the bitmap once per record and hands the count on.
    const unsigned char* bitmap =
        split.sections.bms ? dovix::bms_bits(split.sections.bms) : nullptr;
    // A record without a bitmap section passes a null bitmap here. The count must belong to this
    // same bitmap, since unpack_values is given it as the number of coded values.
    const std::int64_t present =
        points - dovix::missing_points(bitmap, points, split.sections.record_end);
    const dovix::DecodeOutcome outcome =
        dovix::unpack_values(split.sections, points, present, values);
    if (!outcome.ok()) state.SkipWithError(outcome.problem.c_str());
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * points);
}

BENCHMARK_CAPTURE(BM_unpack_record, second_order, std::string("second_order"))
    ->ArgNames({"bitmap"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_unpack_record, ieee, std::string("ieee"))
    ->ArgNames({"bitmap"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
