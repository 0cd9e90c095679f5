/*
 * Checks how split_grib finds the sections of a GRIB1 record and decides whether the end section
 * stands where the lengths put it. The tests build a record with GribRecord, often with a length
 * or flag altered, turn it into octets and hand them to split, which runs split_grib on a buffer
 * holding only what was read and the slack. They then compare the section pointers with offsets
 * into that buffer, or look at ok and at the four octets found where "7777" was due.
 */
#include "grib/record_read/record_sections.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/grib_builder.h"

namespace dovix {
namespace {

using test::GribRecord;
using test::Octets;

// The section pointers in result point into buffer, so the two are kept together. Moving a Split
// keeps the vector's storage and with it the pointers; a copy would still point into the source's
// buffer.
struct Split {
  std::vector<unsigned char> buffer;
  SplitResult result;
};

// Splits the first `available` octets of `record` (all of them by default), in a buffer
// that holds them and the zeroed slack and nothing more.
Split split(const Octets& record, std::int64_t available = -1) {
  if (available < 0) available = static_cast<std::int64_t>(record.size());
  Split s;
  s.buffer.assign(record.begin(), record.begin() + available);
  // The slack is zero so that an octet read just past the available ones has a known value, which
  // the test of a cut end section expects to see.
  s.buffer.resize(static_cast<std::size_t>(available + record_slack), 0);
  s.result = split_grib(s.buffer.data(), static_cast<std::int64_t>(record.size()), available);
  return s;
}

TEST(SplitGrib, SectionsFollowTheFlagsBackToBack) {
  GribRecord r = test::sample_record();
  r.bms = test::make_bms(std::vector<bool>(144 * 73, true));
  const Octets bytes = r.bytes();
  const Split s = split(bytes);
  ASSERT_TRUE(s.result.ok);
  const RecordSections& sec = s.result.sections;
  const unsigned char* base = s.buffer.data();
  EXPECT_EQ(sec.pds - base, 8);
  EXPECT_EQ(sec.gds - base, 8 + 28);
  EXPECT_EQ(sec.bms - base, 8 + 28 + 32);
  // The bit map has one bit a point: 144 * 73 = 10512 bits are 1314 octets, after the 6 octets of
  // section header.
  EXPECT_EQ(sec.bds - base, 8 + 28 + 32 + 6 + 1314);
  EXPECT_EQ(sec.end_section - base, static_cast<std::int64_t>(bytes.size()) - 4);
  EXPECT_EQ(sec.record_length, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(sec.record_end - base, static_cast<std::int64_t>(bytes.size()));
}

TEST(SplitGrib, AbsentSectionsTakeNoRoom) {
  // 0x40 announces a BMS alone. 0x3F sets the six bits that announce no section, which must not
  // change the layout.
  for (const int flags : {0x00, 0x40, 0x3F}) {
    SCOPED_TRACE(flags);
    GribRecord r;
    r.section_flags = static_cast<std::uint8_t>(flags);
    if (flags & 0x40) r.bms = test::make_bms(std::vector<bool>(16, true));
    const Octets bytes = r.bytes();
    const Split s = split(bytes);
    ASSERT_TRUE(s.result.ok);
    EXPECT_EQ(s.result.sections.gds, nullptr);
    EXPECT_EQ(s.result.sections.bds - s.buffer.data(), flags & 0x40 ? 8 + 28 + 8 : 8 + 28);
    if (flags & 0x40) {
      EXPECT_EQ(s.result.sections.bms - s.buffer.data(), 36);
    } else {
      EXPECT_EQ(s.result.sections.bms, nullptr);
    }
  }
}

TEST(SplitGrib, EndSectionElsewhereReportsTheOctetsFound) {
  GribRecord one_short = test::sample_record();
  one_short.bds_length = static_cast<std::uint32_t>(one_short.bds.size() - 1);
  const Octets bytes = one_short.bytes();
  const Split s = split(bytes);
  EXPECT_FALSE(s.result.ok);
  // One octet early, the four octets read are the last one of the BDS and the first three sevens.
  const std::array<unsigned char, 4> expected = {bytes[bytes.size() - 5], '7', '7', '7'};
  EXPECT_EQ(s.result.found, expected);
}

TEST(SplitGrib, LengthsPointingOutsideTheDataReadAsZero) {
  struct Case {
    const char* name;
    GribRecord record;
    std::int64_t available;
  };
  GribRecord huge_bds = test::sample_record();
  huge_bds.bds_length = 0xFFFFFF;
  GribRecord huge_pds = test::sample_record();
  huge_pds.pds_length = 0xFFFFF0;
  GribRecord gds_past_end = test::sample_record();
  gds_past_end.gds_length = 20000;
  const std::vector<Case> cases = {
      {"bds", huge_bds, -1},
      {"pds", huge_pds, -1},
      {"gds", gds_past_end, -1},
      {"short read", test::sample_record(), 100},
      {"indicator only", test::sample_record(), 8},
      {"nothing", test::sample_record(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Split s = split(c.record.bytes(), c.available);
    EXPECT_FALSE(s.result.ok);
    EXPECT_EQ(s.result.found, (std::array<unsigned char, 4>{0, 0, 0, 0}));
  }
}

TEST(SplitGrib, EndSectionMustLieWithinTheDataRead) {
  // "7777" exactly at the end of the octets read is accepted; one octet more is needed
  // than what was read when the file stops inside the end section.
  const Octets bytes = test::sample_record().bytes();
  EXPECT_TRUE(split(bytes).result.ok);
  const Split cut = split(bytes, static_cast<std::int64_t>(bytes.size()) - 1);
  EXPECT_FALSE(cut.result.ok);
  // Three sevens were read and the fourth octet is the zero of the slack.
  EXPECT_EQ(cut.result.found, (std::array<unsigned char, 4>{'7', '7', '7', 0}));
}

TEST(SplitGrib, LargeRecordCodingGivesTheTrueBdsLength) {
  GribRecord r = test::sample_record();
  r.large_record_coding = true;
  const Octets coded = r.bytes();
  Split s = split(coded);
  ASSERT_TRUE(s.result.ok);
  EXPECT_EQ(s.result.sections.bds_length, 15779);
  EXPECT_EQ(s.result.sections.end_section - s.result.sections.record,
            static_cast<std::int64_t>(coded.size()) - 4);

  // A stored BDS length one more puts the end one octet early, where no "7777" stands.
  Octets early = coded;
  // Record offset 70 is the third octet of the BDS, the low octet of its length.
  early[68 + 2] = static_cast<std::uint8_t>(early[68 + 2] + 1);
  s = split(early);
  EXPECT_FALSE(s.result.ok);
  EXPECT_EQ(s.result.found, (std::array<unsigned char, 4>{coded[coded.size() - 5], '7', '7', '7'}));
}

TEST(SplitGrib, LargeRecordEndingInsideItsSectionsIsNoRecord) {
  // A PDS of 200 octets holding "7777" at record offset 200; 2 units of 120 less 40 plus
  // 4 put the end there, before the BDS (at offset 208).
  GribRecord r = test::sample_record();
  r.pds = test::default_pds(200);
  // PDS octet n is at record offset 8 + n - 1, so octets 193 to 196 fill offsets 200 to 203.
  for (int i = 193; i <= 196; ++i) test::put_u8(r.pds, i, '7');
  r.total_length = 0x800002;
  r.bds_length = 40;
  const Split s = split(r.bytes());
  EXPECT_FALSE(s.result.ok);
}

}  // namespace
}  // namespace dovix
