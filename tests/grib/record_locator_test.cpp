#include "grib/record_find/record_locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "grib/record_find/record_length.h"
#include "grib/record_read/read_grib.h"
#include "support/grib_builder.h"
#include "support/stream_file.h"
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
  SearchNotes notes;
  Octets at_offset;  // the 37 octets from the offset returned, which a window always holds
};

Found seek(const Octets& file, std::int64_t from) {
  TempFile t(file);
  std::vector<unsigned char> buffer(40000);
  std::int64_t position = from, length = -1;
  InputReader reader(t.f);
  SearchNotes notes;
  const std::int64_t offset = seek_grib(reader, position, length, buffer.data(), 1024, notes);
  Octets at;
  if (offset >= 0) at.assign(buffer.begin() + offset, buffer.begin() + offset + 37);
  return {offset, position, length, notes, at};
}

const Octets kRecord = test::sample_record().bytes();

// The search tests each offset once: three windows of 1024 octets 988 apart, read into the
// caller's buffer, then windows of 32768, 65536, ... octets (each starting 36 octets before
// the previous one ends) read apart, from which the record's first octets are copied to
// the front of the buffer.
std::int64_t offset_in_buffer(std::int64_t distance) {
  constexpr std::int64_t small = 1024 - 36;
  return distance < 3 * small ? distance % small : 0;
}

TEST(SeekGrib, FindsTheFirstRecordHoweverFarPastTheSearchPosition) {
  struct Case {
    std::size_t lead;
    std::int64_t from;
  };
  // Leads at the seams of the windows: the last offset of one and the first of the next.
  const Case cases[] = {
      {0, 0},
      {1, 0},
      {987, 0},
      {988, 0},
      {2963, 0},
      {2964, 0},
      {3000, 36},
      {2964 + 32731, 0},
      {2964 + 32732, 0},
      {2964 + 2 * 32732 + 5, 0},
      {2964 + 32732 + 65499, 0},
      {2964 + 32732 + 65500, 0},
      {200000, 7},
      {3 << 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lead " << c.lead << " from " << c.from);
    const Found f = seek(concat({junk(c.lead), kRecord, junk(100), kRecord}), c.from);
    EXPECT_EQ(f.position, static_cast<std::int64_t>(c.lead));
    EXPECT_EQ(f.length, static_cast<std::int64_t>(kRecord.size()));
    // The record's first octets stand at the offset returned.
    EXPECT_EQ(f.offset, offset_in_buffer(static_cast<std::int64_t>(c.lead) - c.from));
    EXPECT_EQ(f.at_offset, Octets(kRecord.begin(), kRecord.begin() + 37));
    EXPECT_EQ(f.notes.records_found, 1);
  }
  // A position past the record's first octet finds the next record.
  EXPECT_EQ(seek(concat({junk(10), kRecord, junk(50000), kRecord}), 11).position,
            static_cast<std::int64_t>(10 + kRecord.size() + 50000));
}

TEST(SeekGrib, OtherEditionsArePassedOverAndEdition2IsNoted) {
  const Octets edition2 = test::edition2_message(40);
  Octets edition0 = kRecord;
  edition0[7] = 0;
  const Octets file = concat({edition2, Octets(edition0.begin(), edition0.begin() + 40), kRecord});
  Found f = seek(file, 0);
  EXPECT_EQ(f.position, 80);
  EXPECT_EQ(f.notes.edition2_count, 1);
  EXPECT_EQ(f.notes.first_edition2, 0);

  // Far past the old reach of three windows, behind two edition 2 headers.
  const Octets far = concat({junk(5), edition2, junk(40000), edition2, kRecord});
  f = seek(far, 0);
  EXPECT_EQ(f.position, 5 + 40 + 40000 + 40);
  EXPECT_EQ(f.notes.edition2_count, 2);
  EXPECT_EQ(f.notes.first_edition2, 5);
  // The first octets of the input are kept for the report of a file without records.
  EXPECT_EQ(f.notes.lead_size, SearchNotes::lead_capacity);
  EXPECT_TRUE(std::equal(far.begin(), far.begin() + 16, f.notes.lead));
}

// Octets that read "GRIB" and edition 2 are a message only when its length covers its
// indicator and end sections and ends inside the input on "7777"; a stream, which is not
// read ahead, tests the length alone where the message would end past the search window.
TEST(SeekGrib, Edition2HeadersAreMessagesOnlyWhereTheirLengthsFrameOne) {
  auto header = [](std::uint64_t length) {
    Octets h = {'G', 'R', 'I', 'B', 0, 0, 0, 2};
    for (int shift = 56; shift >= 0; shift -= 8)
      h.push_back(static_cast<std::uint8_t>(length >> shift));
    return h;
  };
  Octets unended = test::edition2_message(300);
  unended[299] = '8';
  Octets edition1_as_2 = kRecord;  // octets 9-16 are PDS octets read as a length
  edition1_as_2[7] = 2;
  struct Case {
    const char* name;
    Octets before;  // then a record
    int in_file;
    int in_stream;
  };
  const Case cases[] = {
      {"a message", test::edition2_message(300), 1, 1},
      {"the shortest message", test::edition2_message(20), 1, 1},
      {"a message past the first window", test::edition2_message(5000), 1, 1},
      {"two messages", concat({test::edition2_message(100), junk(7), test::edition2_message(60)}),
       2, 2},
      {"length 19", concat({header(19), junk(300)}), 0, 0},
      {"length 0", concat({header(0), junk(300)}), 0, 0},
      {"no 7777 where the length ends", concat({unended}), 0, 0},
      {"a length past the input", concat({header(10000000000000000000u), junk(300)}), 0, 1},
      {"a length past the junk by one", concat({header(317), junk(300)}), 0, 0},
      {"no 7777 past the window", concat({header(3000), junk(3000)}), 0, 1},
      {"a GRIB1 record with edition 2", edition1_as_2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Octets file = concat({c.before, kRecord});
    const Found f = seek(file, 0);
    EXPECT_EQ(f.position, static_cast<std::int64_t>(c.before.size()));
    EXPECT_EQ(f.notes.edition2_count, c.in_file);
    std::FILE* stream = test::open_unseekable(file);
    InputReader reader(stream);
    SearchNotes notes;
    std::vector<unsigned char> buffer(40000);
    std::int64_t position = 0, length = -1;
    EXPECT_GE(seek_grib(reader, position, length, buffer.data(), 1024, notes), 0);
    EXPECT_EQ(position, static_cast<std::int64_t>(c.before.size()));
    EXPECT_EQ(notes.edition2_count, c.in_stream);
    std::fclose(stream);
  }
  // A header cut short by the end of the input is no message in either.
  EXPECT_EQ(seek(concat({kRecord, header(400)}), static_cast<std::int64_t>(kRecord.size()))
                .notes.edition2_count,
            0);
}

TEST(SeekGrib, NothingInTheLast36OctetsIsARecordStart) {
  // A bare indicator section followed by n octets: found only when more than 36 octets
  // of the file follow the "GRIB".
  const Octets is = {'G', 'R', 'I', 'B', 0, 0, 40, 1};
  EXPECT_EQ(seek(concat({junk(10), is, Octets(29, 0)}), 0).offset, 10);  // 37 octets from "GRIB"
  EXPECT_EQ(seek(concat({junk(10), is, Octets(28, 0)}), 0).offset, -1);  // 36
  // The same at the end of a wide window.
  EXPECT_EQ(seek(concat({junk(50000), is, Octets(29, 0)}), 0).position, 50000);
  EXPECT_EQ(seek(concat({junk(50000), is, Octets(28, 0)}), 0).offset, -1);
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
