// -at over large records under simple packing reads the headers and each place's packed
// value only; the value found is the one the builder packed, whatever stale octets the
// buffer held elsewhere, and anything the headers do not settle is read whole.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/numbers/missing_value.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/value_at_point.h"
#include "driver/at_point_octets.h"
#include "geometry/grid_geometry.h"
#include "geometry/nearest_point.h"
#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::GribRecord;
using test::Octets;

constexpr int nx = 400;
constexpr int ny = 250;

// Integer i packed at point i (16 bits, reference 100), every third point missing under the
// bitmap; rows of 0.5 degrees from 90N, columns of 0.9 degrees from 0E.
GribRecord field(bool bitmap) {
  GribRecord r = test::large_record(bitmap);
  r.gds = test::latlon_gds(nx, ny, 90000, 0, 90000 - (ny - 1) * 500, (nx - 1) * 900, 900, 500);
  return r;
}

float packed_at(std::int64_t point) {
  return static_cast<float>(100.0 + static_cast<double>((point * 7919) % 65536));
}

// Records what the read asked for.
class Watched final : public PartialRead {
 public:
  explicit Watched(const std::vector<AtPlace>& places) : at_(places) {}
  bool octets_needed(const unsigned char* record, std::int64_t length,
                     std::vector<OctetRange>& ranges) const override {
    asked = true;
    partial = at_.octets_needed(record, length, ranges);
    if (partial) given = ranges;
    return partial;
  }
  mutable bool asked = false;
  mutable bool partial = false;
  mutable std::vector<OctetRange> given;

 private:
  AtPointOctets at_;
};

struct Case {
  std::string name;
  Octets record;
  double lat, lon;
  std::int64_t point;   // the nearest point
  bool missing;         // its bitmap bit is 0
  std::size_t cut = 0;  // the file ends this many octets before the record's end
  bool partial = true;  // read in part
};

TEST(AtPointRead, ReadsOnlyThePointsValueAndGetsWhatWasPacked) {
  const Octets plain = field(false).bytes();
  const Octets masked = field(true).bytes();
  GribRecord reduced = field(true);
  reduced.gds =
      test::quasi_regular_gds(test::gaussian_gds(0, 0, 50), std::vector<unsigned>(100, 1000));
  const std::int64_t last = std::int64_t{nx} * ny - 1;
  const std::vector<Case> cases = {
      {"first point", plain, 90, 0, 0, false},
      {"last point, in the last octets of the data", plain, -34.5, 359.1, last, false},
      {"nearest across the date line", plain, -34.4, -0.2, last - nx + 1, false},
      {"bitmap, present point near the end", masked, -34.5, 358.2, last - 1, false},
      {"bitmap, missing point", masked, -34.5, 359.1, last, true},
      {"record cut short", plain, -34.5, 359.1, last, false, 1000, false},
      {"bitmap counted over a PL list", reduced.bytes(), 0, 0, -1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Octets lead = test::junk(100, 7);
    Octets file = test::concat({lead, c.record});
    file.resize(file.size() - c.cut);
    test::TempFile t(file);
    InputReader reader(t.f);
    const auto length = static_cast<std::int64_t>(c.record.size());
    const std::vector<AtPlace> places = {{c.lat, c.lon, ""}};
    Watched watched(places);

    // A whole read first grows the buffer; then every octet is made stale.
    RecordBuffer buffer;
    load_record(reader, buffer, 100, length, RecordNeed::values);
    std::memset(buffer.data(), 0xA5, static_cast<std::size_t>(buffer.size()));
    const RecordView view = load_record(reader, buffer, 100, length, RecordNeed::points, &watched);

    EXPECT_EQ(view.available, length - static_cast<std::int64_t>(c.cut));
    EXPECT_EQ(watched.partial, c.partial);
    if (!c.partial) {
      // Read whole: every octet is the file's.
      EXPECT_EQ(
          std::memcmp(view.octets, file.data() + 100, static_cast<std::size_t>(view.available)), 0);
      continue;
    }
    ASSERT_TRUE(watched.asked);
    ASSERT_EQ(watched.given.size(), 1u);
    const SplitResult split = split_grib(view.octets, length, view.available);
    ASSERT_TRUE(split.ok);
    const RecordSections& s = split.sections;
    const std::int64_t packed = s.bds + 11 - s.record;
    if (c.missing) {
      EXPECT_EQ(watched.given[0].end, watched.given[0].begin);
    } else {
      // Its own two octets, inside the BDS.
      const std::int64_t rank = s.bms ? c.point - (c.point + 2) / 3 : c.point;
      EXPECT_EQ(watched.given[0].begin, packed + 2 * rank);
      EXPECT_EQ(watched.given[0].end, packed + 2 * rank + 2);
      EXPECT_LE(watched.given[0].end, s.end_section - s.record);
    }
    const GridSize grid = grid_size(s, coded_values(s), 1, nullptr);
    const GeometryOutcome g = grid_geometry(s.gds, s.gds_length, grid.nxny);
    ASSERT_EQ(g.fault, GeometryFault::none);
    const std::int64_t n = nearest_point(g.geometry, c.lat, c.lon);
    EXPECT_EQ(n, c.point);
    std::vector<float> room;
    float value = 0;
    ASSERT_TRUE(unpack_value_at(s, grid.nxny, grid.present, n, room, value).ok());
    if (c.missing) {
      EXPECT_EQ(value, missing_value);
    } else {
      EXPECT_EQ(value, packed_at(c.point));
    }
  }
}

}  // namespace
}  // namespace dovix
