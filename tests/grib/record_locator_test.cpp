#include "grib/record_find/record_locator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "grib/record_find/record_length.h"
#include "grib/record_read/read_grib.h"
#include "support/grib_builder.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::concat;
using test::junk;
using test::Octets;

using test::TempFile;

struct Found {
  std::int64_t offset;
  std::int64_t position;
  std::int64_t length;
};

Found seek(const Octets& file, std::int64_t from) {
  TempFile t(file);
  std::vector<unsigned char> buffer(40000);
  std::int64_t position = from, length = -1;
  InputReader reader(t.f);
  const std::int64_t offset = seek_grib(reader, position, length, buffer.data(), 1024);
  return {offset, position, length};
}

const Octets kRecord = test::sample_record().bytes();

TEST(SeekGrib, ReachIsExactly2963OctetsPastTheSearchPosition) {
  struct Case {
    std::size_t lead;
    std::int64_t from;
    bool found;
  };
  const Case cases[] = {
      {0, 0, true},      {1, 0, true},       {987, 0, true},      {988, 0, true},
      {1976, 0, true},   {2963, 0, true},    {2964, 0, false},    {3000, 37, true},
      {3000, 36, false}, {5000, 2037, true}, {5000, 2036, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lead " << c.lead << " from " << c.from);
    const Found f = seek(concat({junk(c.lead), kRecord}), c.from);
    if (c.found) {
      EXPECT_EQ(f.position, static_cast<std::int64_t>(c.lead));
      EXPECT_EQ(f.length, static_cast<std::int64_t>(kRecord.size()));
      // The record's offset within the last window read.
      EXPECT_EQ(f.offset, (static_cast<std::int64_t>(c.lead) - c.from) % 988);
    } else {
      EXPECT_EQ(f.offset, -1);
      EXPECT_EQ(f.length, 0);
    }
  }
}

TEST(SeekGrib, OtherEditionsArePassedOverAndCountAgainstTheReach) {
  Octets edition2 = kRecord;
  edition2[7] = 2;
  Octets edition0 = kRecord;
  edition0[7] = 0;
  const Octets file = concat({Octets(edition2.begin(), edition2.begin() + 40),
                              Octets(edition0.begin(), edition0.begin() + 40), kRecord});
  const Found f = seek(file, 0);
  EXPECT_EQ(f.position, 80);

  // The false markers take up room: a record 2964 octets on is out of reach even so.
  const Octets far = concat({Octets(edition2.begin(), edition2.begin() + 40), junk(2924), kRecord});
  EXPECT_EQ(seek(far, 0).offset, -1);
}

TEST(SeekGrib, NothingInTheLast36OctetsIsARecordStart) {
  // A bare indicator section followed by n octets: found only when more than 36 octets
  // of the file follow the "GRIB".
  const Octets is = {'G', 'R', 'I', 'B', 0, 0, 40, 1};
  EXPECT_EQ(seek(concat({junk(10), is, Octets(29, 0)}), 0).offset, 10);  // 37 octets from "GRIB"
  EXPECT_EQ(seek(concat({junk(10), is, Octets(28, 0)}), 0).offset, -1);  // 36
  EXPECT_EQ(seek(Octets{}, 0).offset, -1);
}

TEST(SeekGrib, NegativeOrUnreachablePositionsFindNothing) {
  EXPECT_EQ(seek(kRecord, -1).offset, -1);
  EXPECT_EQ(seek(kRecord, 1).offset, -1);
  EXPECT_EQ(seek(kRecord, 1).length, 0);
}

// Records past 8 MiB state their length in units of 120 octets with the top bit of IS
// octets 5-7 set, the BDS length (below 120) holding the remainder.
TEST(SeekGrib, LargeRecordCodingGivesTheTrueLength) {
  struct Case {
    const char* name;
    Octets record;
    std::int64_t length;
  };
  std::vector<Case> cases;
  test::GribRecord r = test::sample_record();
  r.large_record_coding = true;
  const Octets coded = r.bytes();
  // 15851 octets: 133 units of 120, less 109, plus 4.
  ASSERT_EQ(Octets(coded.begin() + 4, coded.begin() + 7), (Octets{0x80, 0x00, 0x85}));
  cases.push_back({"coded", coded, static_cast<std::int64_t>(kRecord.size())});
  // The BDS length lies past the search window that found the record.
  test::GribRecord wide = r;
  wide.gds->resize(3000);
  cases.push_back({"coded, BDS past the window", wide.bytes(),
                   static_cast<std::int64_t>(kRecord.size()) + 3000 - 32});
  // A BDS length of 120 or more is a true one: the 24-bit length stands.
  test::GribRecord genuine = test::sample_record();
  genuine.total_length = 0x800005;
  cases.push_back({"top bit set, BDS of 15779 octets", genuine.bytes(), 0x800005});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Found f = seek(concat({junk(500), c.record}), 0);
    EXPECT_EQ(f.position, 500);
    EXPECT_EQ(f.length, c.length);
  }
}

TEST(ReadGrib, ReturnsTheOctetsRead) {
  TempFile t(concat({junk(5), kRecord}));
  std::vector<unsigned char> buffer(kRecord.size() + 10);
  InputReader reader(t.f);
  EXPECT_EQ(read_grib(reader, 5, static_cast<std::int64_t>(kRecord.size()), buffer.data()),
            kRecord.size());
  EXPECT_TRUE(std::equal(kRecord.begin(), kRecord.end(), buffer.begin()));
  EXPECT_EQ(read_grib(reader, 15, static_cast<std::int64_t>(kRecord.size()), buffer.data()),
            kRecord.size() - 10);
  EXPECT_EQ(read_grib(reader, -3, 10, buffer.data()), 0u);
}

}  // namespace
}  // namespace dovix

namespace dovix::test {
namespace {

// The large-record rule at its boundary: the top bit of IS octets 5-7 set, and a stored
// BDS length below 120 (the coding) or not (a record of 8 to 16 MiB as it stands).
// Expected lengths from the rule T = c x 120 - S + 4, BDS = T - B - 4, with c = 0x02792B =
// 162091 and the BDS at record offset B = 92 (the packings note's example for S = 16).
TEST(RecordLength, LargeRecordRuleAtItsBoundary) {
  const struct {
    std::int64_t stated, stored_bds;
    bool coded;
    std::int64_t record, bds;
  } cases[] = {
      {0x82792B, 16, true, 19450908, 19450812},   // the note's example
      {0x82792B, 119, true, 19450805, 19450709},  // the largest remainder
      {0x82792B, 120, false, 0x82792B, 120},      // a true BDS of 120 octets
      {0x82792B, 121, false, 0x82792B, 121},
      {0x02792B, 16, false, 0x02792B, 16},  // top bit clear: the length as it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("stored BDS length " + std::to_string(c.stored_bds));
    EXPECT_EQ(large_record_coded(c.stated, c.stored_bds), c.coded);
    EXPECT_EQ(true_record_length(c.stated, c.stored_bds), c.record);
    EXPECT_EQ(true_bds_length(c.stated, c.stored_bds, 92), c.bds);
  }
}

}  // namespace
}  // namespace dovix::test
