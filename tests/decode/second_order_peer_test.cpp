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

#include "decode/numbers/ibm2flt.h"
#include "decode/numbers/int_power.h"
#include "decode/numbers/missing_value.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/octets.h"
#include "grib/fields/pds_fields.h"
#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"
#include "support/run_program.h"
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

// The record's grid values: the coded integers, the bitmap and boustrophedonic rows, with
// either the program's arithmetic (one rounding of R * 10^-D + (10^-D * 2^E) * X to
// single) or ecCodes' order (((X * 2^E) + R) * 10^-D).
std::vector<float> decode_record(const RecordSections& s, std::int64_t points,
                                 std::int64_t row_length, bool peer_order, std::string& problem) {
  const std::span<const unsigned char> bds(s.bds, static_cast<std::size_t>(s.bds_length));
  const unsigned char* bitmap = s.bms ? bms_bits(s.bms) : nullptr;
  const auto present = [&](std::int64_t i) {
    return !bitmap || (bitmap[i / 8] & (0x80 >> (i % 8))) != 0;
  };
  std::int64_t coded = 0;
  for (std::int64_t i = 0; i < points; ++i) coded += present(i);
  std::vector<std::int64_t> ints;
  const SecondOrderResult decoded = second_order_integers(bds, {}, coded, ints);
  if (!decoded.ok) {
    problem = decoded.problem;
    return {};
  }
  const int d = pds_decimal_scale(s.pds);
  const int e = bds_binary_scale(s.bds);
  const double r = ibm2flt(bds_reference_octets(s.bds));
  const double dec = int_power(10.0, -d);
  const double reference = dec * r;
  const double scale = dec * int_power(2.0, e);
  const double peer_dec = peer_power(10.0, -d);
  const double peer_scale = peer_power(2.0, e);
  std::vector<float> values(static_cast<std::size_t>(points), missing_value);
  std::size_t k = 0;
  for (std::int64_t i = 0; i < points; ++i) {
    if (!present(i)) continue;
    const auto x = static_cast<double>(ints[k++]);
    values[i] = peer_order ? static_cast<float>((x * peer_scale + r) * peer_dec)
                           : static_cast<float>(reference + scale * x);
  }
  if (second_order_boustrophedonic(bds) && row_length > 0) {
    reverse_odd_rows(values.data(), row_length, points / row_length);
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
  while (read + 16 <= peer.size()) {
    std::int64_t points, row_length;
    std::memcpy(&points, peer.data() + read, 8);
    std::memcpy(&row_length, peer.data() + read + 8, 8);
    read += 16;
    std::vector<float> expected(static_cast<std::size_t>(points));
    ASSERT_LE(read + expected.size() * 4, peer.size());
    std::memcpy(expected.data(), peer.data() + read, expected.size() * 4);
    read += expected.size() * 4;

    ASSERT_LE(at + 8, grib.size());
    const std::int64_t length = get_u24(grib.data() + at + 4);
    ASSERT_LE(at + length, grib.size());
    const SplitResult split = split_grib(grib.data() + at, length, length);
    ASSERT_TRUE(split.ok) << "record " << records + 1;
    const RecordSections& s = split.sections;
    SCOPED_TRACE("record " + std::to_string(records + 1) +
                 ", octet 14 = " + std::to_string(s.bds[13]));
    // Every value equals ecCodes' in its order of operations; the program's order may
    // differ from it by a unit in the last place, rarely (counted).
    std::string problem;
    const std::vector<float> peer_order = decode_record(s, points, row_length, true, problem);
    ASSERT_EQ(peer_order.size(), expected.size()) << problem;
    for (std::size_t i = 0; i < peer_order.size(); ++i) {
      ASSERT_EQ(std::memcmp(&peer_order[i], &expected[i], 4), 0)
          << "point " << i << ": " << peer_order[i] << " against " << expected[i];
    }
    const std::vector<float> values = decode_record(s, points, row_length, false, problem);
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
    back_and_forth += second_order_boustrophedonic({s.bds, 14});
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

}  // namespace
}  // namespace dovix::test
