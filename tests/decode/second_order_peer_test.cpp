// The second-order records of the shared data, and records of it that ecCodes re-encodes
// as second-order packing (every order of spatial differencing, boustrophedonic, bitmaps,
// several widths, more than 65535 groups), decoded and compared with ecCodes' values bit
// for bit in single precision. Skips when ecCodes' Python module or the data is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/numbers/ibm2flt.h"
#include "decode/packing/boustrophedonic_order.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order.h"
#include "decode/packing/unpack.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/octets.h"
#include "grib/fields/pds_fields.h"
#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/second_order_builder.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

namespace fs = std::filesystem;

// ecCodes' powers: repeated multiplication, or repeated division of 1.0.
double peer_power(double base, int n) {
  double r = 1.0;
  for (int i = 0; i < n; ++i) r *= base;
  for (int i = 0; i > n; --i) r /= base;
  return r;
}

// The record's coded values in their stored order, in ecCodes' order of operations
// (((X * 2^E) + R) * 10^-D), from the decoder's integers.
std::vector<float> peer_coded_values(const RecordSections& s, std::int64_t coded,
                                     std::string& problem) {
  const std::span<const unsigned char> bds(s.bds, static_cast<std::size_t>(s.bds_length));
  std::vector<std::int64_t> ints;
  const SecondOrderResult decoded = second_order_integers(bds, {}, coded, ints);
  if (!decoded.ok) {
    problem = decoded.problem;
    return {};
  }
  const int d = pds_decimal_scale(s.pds);
  const int e = bds_binary_scale(s.bds);
  const double r = ibm2flt(bds_reference_octets(s.bds));
  const double peer_dec = peer_power(10.0, -d);
  const double peer_scale = peer_power(2.0, e);
  std::vector<float> values;
  for (const std::int64_t x : ints) {
    values.push_back(static_cast<float>((static_cast<double>(x) * peer_scale + r) * peer_dec));
  }
  return values;
}

// The program's grid values of the record: the whole decoder, bitmap and row order
// included.
std::vector<float> program_values(const RecordSections& s, std::string& problem) {
  const GridSize grid = grid_size(s, coded_values(s), 1, stderr);
  std::vector<float> values;
  const DecodeOutcome outcome = unpack_values(s, grid.nxny, grid.present, values);
  if (!outcome.ok()) {
    problem = outcome.problem;
    return {};
  }
  return values;
}

TEST(SecondOrderPeer, ValuesMatchEcCodesBitForBit) {
  if (std::system("/usr/bin/python3 -c 'import eccodes, numpy' 2>/dev/null") != 0) {
    DOVIX_PEER_MISSING("ecCodes' Python module (python3-eccodes) is not installed");
  }
  const fs::path data = shared_data_dir();
  if (!fs::exists(data / "generated/bds_flag_variants.grb")) {
    DOVIX_PEER_MISSING("no shared data at " + data.string() + " (set DOVIX_SHARED_DIR)");
  }
  TempDir dir;
  const std::string script = (fs::path(__FILE__).parent_path() / "second_order_peer.py").string();
  const std::string command = "/usr/bin/python3 '" + script + "' '" + data.string() + "' '" +
                              dir.file("peer") + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Octets grib = read_file(dir.file("peer.grb"));
  const Octets peer = read_file(dir.file("peer.values"));

  std::size_t at = 0, read = 0;
  int records = 0, with_bitmap = 0, back_and_forth = 0, many_groups = 0;
  std::int64_t compared = 0, rounded_apart = 0;
  int records_the_same = 0;
  const auto floats = [&](std::int64_t n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    EXPECT_LE(read + v.size() * 4, peer.size());
    if (read + v.size() * 4 > peer.size()) return std::vector<float>{};
    std::memcpy(v.data(), peer.data() + read, v.size() * 4);
    read += v.size() * 4;
    return v;
  };
  while (read + 16 <= peer.size()) {
    std::int64_t points, coded;
    std::memcpy(&points, peer.data() + read, 8);
    std::memcpy(&coded, peer.data() + read + 8, 8);
    read += 16;
    const std::vector<float> expected = floats(points);
    const std::vector<float> expected_coded = floats(coded);
    ASSERT_EQ(std::ssize(expected), points);
    ASSERT_EQ(std::ssize(expected_coded), coded);

    ASSERT_LE(at + 8, grib.size());
    const std::int64_t length = get_u24(grib.data() + at + 4);
    ASSERT_LE(at + length, grib.size());
    const SplitResult split = split_grib(grib.data() + at, length, length);
    ASSERT_TRUE(split.ok) << "record " << records + 1;
    const RecordSections& s = split.sections;
    SCOPED_TRACE("record " + std::to_string(records + 1) +
                 ", octet 14 = " + std::to_string(s.bds[13]));
    // Every coded value equals ecCodes' in its order of operations.
    std::string problem;
    const std::vector<float> peer_order = peer_coded_values(s, coded, problem);
    ASSERT_EQ(peer_order.size(), expected_coded.size()) << problem;
    for (std::size_t i = 0; i < peer_order.size(); ++i) {
      ASSERT_EQ(std::memcmp(&peer_order[i], &expected_coded[i], 4), 0)
          << "coded value " << i << ": " << peer_order[i] << " against " << expected_coded[i];
    }
    // The decoder's grid values stand where ecCodes puts them (bitmap, boustrophedonic
    // rows); its order of operations may differ from ecCodes' by a unit in the last place,
    // rarely (counted).
    const std::vector<float> values = program_values(s, problem);
    ASSERT_EQ(values.size(), expected.size()) << problem;
    bool same = true;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (std::memcmp(&values[i], &expected[i], 4) != 0) {
        same = false;
        ++rounded_apart;
        ASSERT_EQ(std::abs(std::nextafter(values[i], expected[i]) - expected[i]), 0.0f)
            << "point " << i << ": " << values[i] << " against " << expected[i];
      }
    }
    records_the_same += same;
    ++records;
    compared += points;
    with_bitmap += s.bms != nullptr;
    back_and_forth += packing_boustrophedonic(packing_of(s.bds), s.bds);
    many_groups += s.bds[20] != 0;
    at += static_cast<std::size_t>(length);
  }
  EXPECT_EQ(read, peer.size());
  EXPECT_GT(records, 500);
  EXPECT_GT(with_bitmap, 0);
  EXPECT_GT(back_and_forth, 0);
  EXPECT_GT(many_groups, 0);
  std::printf(
      "%d records (%d with a bitmap, %d boustrophedonic, %d over 65535 groups), %lld values, "
      "all equal to ecCodes' in its order of operations; in the program's order %d records "
      "equal, %lld values one unit apart\n",
      records, with_bitmap, back_and_forth, many_groups, static_cast<long long>(compared),
      records_the_same, static_cast<long long>(rounded_apart));
}

// Records of every second-order variant with the boustrophedonic flag (BDS octet 14 has
// 0x04), built here, decoded by ecCodes and by the program: the same values in the same
// order. ecCodes turns every odd row back except in row by row packing, whose groups are
// the rows.
TEST(SecondOrderPeer, BoustrophedonicFlagInEcCodesOrder) {
  if (std::system("/usr/bin/python3 -c 'import eccodes, numpy' 2>/dev/null") != 0) {
    DOVIX_PEER_MISSING("ecCodes' Python module (python3-eccodes) is not installed");
  }
  // 8 x 4 points, coded 0 .. 31 in stored order; a group per row for the WMO variants.
  const int nx = 8, ny = 4;
  std::vector<SoGroup> per_value, per_row;
  for (int k = 0; k < nx * ny; ++k) per_value.push_back({static_cast<std::uint64_t>(k), 0, {0}});
  for (int j = 0; j < ny; ++j) {
    SoGroup row{static_cast<std::uint64_t>(j * nx), 3, {}};
    for (int i = 0; i < nx; ++i) row.values.push_back(static_cast<std::uint64_t>(i));
    per_row.push_back(row);
  }
  const SoHeader flag{.extra_flags = 0x04};
  const struct {
    const char* name;
    Octets bds;
    bool reversed;
    bool peer_decodes;  // ecCodes 2.28 finds no key it needs in WMO general packing
  } cases[] = {
      {"row by row", row_by_row_bds(per_row, flag), false, true},
      {"general extended", general_extended_bds(per_value, flag, SoExtended{}), true, true},
      {"constant width", constant_width_bds(per_row, 3, flag), true, true},
      {"general", general_wmo_bds(per_row, flag), true, false},
  };
  Octets file;
  for (const auto& c : cases) {
    GribRecord r;
    r.gds = latlon_gds(nx, ny);
    r.bds = c.bds;
    const Octets bytes = r.bytes();
    file.insert(file.end(), bytes.begin(), bytes.end());
  }
  TempDir dir;
  write_file(dir.file("b.grb"), file);
  const std::string script = (fs::path(__FILE__).parent_path() / "eccodes_values.py").string();
  const std::string command = "/usr/bin/python3 '" + script + "' '" + dir.file("b.grb") + "' '" +
                              dir.file("b.values") + "' >/dev/null 2>'" + dir.file("err") + "'";
  const int status = std::system(command.c_str());
  const Octets err = read_file(dir.file("err"));
  ASSERT_EQ(status, 0) << command << "\n" << std::string(err.begin(), err.end());
  const Octets peer = read_file(dir.file("b.values"));

  std::size_t at = 0, read = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(read + 8, peer.size());
    std::int64_t count;
    std::memcpy(&count, peer.data() + read, 8);
    read += 8;
    // The rule, worked out: row j holds j * 8 + 0 .. 7, the odd rows turned back.
    std::vector<float> rule(static_cast<std::size_t>(nx * ny));
    for (int k = 0; k < nx * ny; ++k) {
      const int j = k / nx, i = k % nx;
      rule[static_cast<std::size_t>(k)] =
          static_cast<float>(j * nx + (c.reversed && j % 2 == 1 ? nx - 1 - i : i));
    }
    if (c.peer_decodes || count >= 0) {
      ASSERT_EQ(count, nx * ny) << std::string(err.begin(), err.end());
      std::vector<float> expected(static_cast<std::size_t>(count));
      ASSERT_LE(read + expected.size() * 4, peer.size());
      std::memcpy(expected.data(), peer.data() + read, expected.size() * 4);
      read += expected.size() * 4;
      EXPECT_EQ(expected, rule) << "ecCodes";
    }

    const std::int64_t length = get_u24(file.data() + at + 4);
    const SplitResult split = split_grib(file.data() + at, length, length);
    ASSERT_TRUE(split.ok);
    std::string problem;
    EXPECT_EQ(program_values(split.sections, problem), rule) << problem;
    at += static_cast<std::size_t>(length);
  }
}

}  // namespace
}  // namespace dovix::test
