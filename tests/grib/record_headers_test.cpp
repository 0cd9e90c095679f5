// The header read of a scan against the whole read of the record: wherever the splitter,
// the grid size and the listings look, both give the same octets and the same results.

#include "grib/record_read/record_headers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "decode/bitmap/bitmap.h"
#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::GribRecord;
using test::Octets;

using test::TempFile;

struct Case {
  std::string name;
  Octets file;          // the record starts at octet 100 of it
  std::int64_t length;  // the total length the search gave
  bool headers_read;    // false: only a whole read gives the same octets
};

std::vector<Case> cases() {
  std::vector<Case> c;
  const Octets lead = test::junk(100, 3);
  auto add = [&](std::string name, const Octets& record, bool headers_read,
                 std::int64_t length = -1, std::size_t cut = SIZE_MAX) {
    Octets file = test::concat({lead, record, test::junk(300, 5)});
    if (cut != SIZE_MAX) file.resize(100 + cut);
    c.push_back({std::move(name), file,
                 length < 0 ? static_cast<std::int64_t>(record.size()) : length, headers_read});
  };
  const Octets plain = test::large_record(false).bytes();
  const Octets masked = test::large_record(true).bytes();
  add("no bitmap", plain, true);
  add("bitmap", masked, true);
  add("small record", test::sample_record().bytes(), false);
  {
    // The GDS counts more points than the bitmap holds: the count reads on into the BDS.
    GribRecord r = test::large_record(true);
    r.gds = test::latlon_gds(400, 1000);
    add("bitmap count past the BMS", r.bytes(), true);
    // A grid of 401 x 991 points, not a multiple of 8: the count ends 7 bits into an
    // octet of the packed data (0xE5, 3 zero bits; the stale 0xA5 would give 4), which
    // the header read must hold too.
    r.gds = test::latlon_gds(401, 991);
    add("bitmap count past the BMS ending inside an octet", r.bytes(), true);
  }
  {
    GribRecord r = test::large_record(false);
    r.bds_length = static_cast<std::uint32_t>(r.bds.size() - 1);
    add("end section one octet early", r.bytes(), true);
  }
  {
    GribRecord r = test::large_record(true);
    r.bds_length = 0xFFFFFF;
    add("BDS length past the record", r.bytes(), true);
  }
  {
    GribRecord r = test::large_record(false);
    r.gds_length = 0xFFFF00;
    add("GDS length past the record", r.bytes(), true);
  }
  {
    // Octets between the end section and the record's total length; without them the
    // file ends inside the record.
    GribRecord r = test::large_record(false);
    r.total_length = static_cast<std::uint32_t>(plain.size() + 1000);
    add("total length past the end of the file", r.bytes(), false,
        static_cast<std::int64_t>(plain.size() + 1000));
    Octets longer = r.bytes();
    longer.resize(plain.size() + 1000, 0x55);
    add("trailing octets inside the record", longer, true);
  }
  {
    GribRecord r = test::large_record(false);
    r.pds = test::default_pds(28);
    r.gds = Octets(10, 0);  // shorter than its fixed fields: they run into the BDS
    test::put_u16(*r.gds, 7, 400);
    test::put_u16(*r.gds, 9, 250);
    add("GDS shorter than its fixed fields", r.bytes(), true);
  }
  {
    GribRecord r = test::large_record(true);
    r.large_record_coding = true;
    add("large-record coding", r.bytes(), true);
  }
  {
    // 2500 rows of 40 points under the bitmap: its bits are counted over the points of
    // the PL list, which fills a GDS longer than a load of the leading octets.
    GribRecord r = test::large_record(true);
    r.gds = test::quasi_regular_gds(test::gaussian_gds(0, 0, 50), std::vector<unsigned>(2500, 40));
    add("quasi-regular grid under a bitmap", r.bytes(), true);
    r.gds = test::quasi_regular_gds(test::gaussian_gds(0, 0, 50), std::vector<unsigned>(2500, 44));
    add("quasi-regular bitmap count past the BMS", r.bytes(), true);
    GribRecord plain_reduced = test::large_record(false);
    plain_reduced.gds = r.gds;  // the check alone reads the whole list
    add("quasi-regular grid", plain_reduced.bytes(), true);
  }
  for (const std::size_t cut : {std::size_t{50}, std::size_t{5000}, masked.size() / 2,
                                masked.size() - 3, masked.size() - 1}) {
    add("file ends at record octet " + std::to_string(cut), masked, false, -1, cut);
  }
  return c;
}

// Reads the record whole, as the loop does for value work, into a zeroed buffer.
std::int64_t whole_read(const Octets& file, std::int64_t length, Octets& buffer) {
  const auto available =
      std::min<std::int64_t>(length, static_cast<std::int64_t>(file.size()) - 100);
  std::copy(file.begin() + 100, file.begin() + 100 + available, buffer.begin());
  return available;
}

void expect_same_range(const Octets& a, const Octets& b, std::int64_t from, std::int64_t count,
                       const char* what) {
  for (std::int64_t i = from; i < from + count; ++i) {
    ASSERT_EQ(a[i], b[i]) << what << " octet " << i;
  }
}

TEST(RecordHeaders, ReadWhatAWholeReadGivesWhereverTheScanLooks) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const auto size = static_cast<std::size_t>(c.length + record_slack);
    Octets whole(size, 0);
    const std::int64_t available = whole_read(c.file, c.length, whole);

    TempFile t(c.file);
    InputReader reader(t.f);
    // Stale octets of an earlier record, which the header read leaves in place.
    Octets partial(size, 0xA5);
    const std::int64_t read = read_record_headers(reader, 100, c.length, partial.data());
    if (!c.headers_read) {
      EXPECT_EQ(read, -1);
      continue;
    }
    ASSERT_EQ(read, available);
    std::fill(partial.begin() + read, partial.begin() + read + record_slack, 0);

    const SplitResult a = split_grib(whole.data(), c.length, available);
    const SplitResult b = split_grib(partial.data(), c.length, read);
    ASSERT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.found, b.found);
    if (!a.ok) continue;
    const RecordSections& s = a.sections;
    const RecordSections& p = b.sections;
    auto at = [](const RecordSections& r, const unsigned char* q) { return q - r.record; };
    EXPECT_EQ(at(s, s.bds), at(p, p.bds));
    EXPECT_EQ(at(s, s.end_section), at(p, p.end_section));
    EXPECT_EQ(at(s, s.record_end), at(p, p.record_end));

    testing::internal::CaptureStderr();
    const GridSize ga = grid_size(s, coded_values(s), 3, stderr);
    const std::string report_a = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    const GridSize gb = grid_size(p, coded_values(p), 3, stderr);
    const std::string report_b = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ga.nx, gb.nx);
    EXPECT_EQ(ga.ny, gb.ny);
    EXPECT_EQ(ga.nxny, gb.nxny);
    EXPECT_EQ(ga.disagrees, gb.disagrees);
    EXPECT_EQ(report_a, report_b);

    expect_same_range(whole, partial, 0, 8 + 45, "IS and PDS");
    if (s.gds) {
      expect_same_range(whole, partial, at(s, s.gds), std::max<std::int64_t>(28, s.gds_length),
                        "GDS");
    }
    expect_same_range(whole, partial, at(s, s.bds), 11, "BDS");
    expect_same_range(whole, partial, at(s, s.end_section), 4, "end section");
    if (s.bms) {
      expect_same_range(whole, partial, at(s, s.bms), 6, "BMS");
      EXPECT_EQ(missing_points(s.bms + 6, ga.nxny, s.record_end),
                missing_points(p.bms + 6, gb.nxny, p.record_end));
    }
  }
}

}  // namespace
}  // namespace dovix
