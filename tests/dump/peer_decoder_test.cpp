// Values of the generated sample files (every width from 1 to 48 bits, bitmaps, constant
// fields) against ecCodes, an independent decoder, where it and the shared data are on
// the machine. All these records have D = 0, where both decoders compute R + 2^E * X in
// double, so the singles must be identical.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/eccodes_points.h"
#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

const std::filesystem::path kData = shared_data_dir() / "generated";

// One value list per record, in stored order; missing points as 9.999e20.
std::vector<std::vector<float>> peer_values(const std::string& file) {
  std::vector<std::vector<float>> records;
  for (const std::vector<PeerPoint>& points : eccodes_points(file)) {
    records.emplace_back();
    for (const PeerPoint& p : points) records.back().push_back(p.value);
  }
  return records;
}

TEST(PeerDecoder, ValuesMatchEcCodes) {
  if (!have_grib_get_data()) {
    DOVIX_PEER_MISSING("ecCodes' grib_get_data is not installed (Debian: libeccodes-tools)");
  }
  if (!std::filesystem::exists(kData / "bpv_over_32.grb")) {
    DOVIX_PEER_MISSING("no shared data at " + kData.string() + " (set DOVIX_SHARED_DIR)");
  }
  TempDir dir;
  for (const char* name :
       {"bpv_over_32.grb", "bpv_1_to_24.grb", "bpv_25_to_32.grb", "bpv_odd_small_grids.grb",
        "bitmap_edge_cases.grb", "bitmap_ocean_sst_2p5deg.grb", "const_fields.grb"}) {
    const std::string file = (kData / name).string();
    const std::vector<std::vector<float>> expected = peer_values(file);
    // ecCodes finds the records that the scan lists.
    const ProgramResult positions = run_dovix({file, "-ppos"});
    ASSERT_EQ(positions.status, 0) << name;
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(
                                   std::count(positions.out.begin(), positions.out.end(), '\n')))
        << name;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE(std::string(name) + " record " + std::to_string(k + 1));
      const ProgramResult r =
          run_dovix({file, "-d", std::to_string(k + 1), "-nh", "-o", dir.file("out")});
      ASSERT_EQ(r.status, 0);
      const Octets dump = read_file(dir.file("out"));
      ASSERT_EQ(dump.size(), expected[k].size() * 4);
      std::vector<float> values(expected[k].size());
      std::memcpy(values.data(), dump.data(), dump.size());
      for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(values[i], expected[k][i]) << "point " << i;
      }
    }
  }
}

}  // namespace
}  // namespace dovix::test
