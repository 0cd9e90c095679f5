#include "grib/input/input_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/stream_file.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::Octets;

using test::TempFile;

// The octets a plain positioned read of the file gives: the oracle for the reader.
Octets expected(const Octets& file, std::int64_t position, std::int64_t count) {
  if (position >= static_cast<std::int64_t>(file.size())) return {};
  const auto end = std::min<std::int64_t>(position + count, static_cast<std::int64_t>(file.size()));
  return Octets(file.begin() + position, file.begin() + end);
}

// One read of `reader` against the oracle; also checks that nothing is written past it.
void expect_read(InputReader& reader, const Octets& file, std::int64_t position,
                 std::int64_t count) {
  std::vector<unsigned char> out(static_cast<std::size_t>(count) + 1, 0xEE);
  const Octets want = expected(file, position, count);
  ASSERT_EQ(reader.read_at(position, out.data(), count), static_cast<std::int64_t>(want.size()));
  EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
  EXPECT_EQ(out[want.size()], 0xEE) << "wrote past the octets read";
}

TEST(InputReader, EverySequenceOfReadsGivesTheFileOctets) {
  // (position, count) in one sequence, so that each read meets the block the previous ones
  // left: sequential, inside the block, across its end, backwards, past the end of the
  // file, and reads larger than the block that bypass it. Scaled up, the same reads jump
  // far enough for the reader's short fills after a jump.
  const std::pair<std::int64_t, std::int64_t> reads[] = {
      {0, 10},   {10, 6},   {12, 3},  {14, 8},   {3, 2},    {100, 64}, {150, 20},
      {990, 32}, {995, 3},  {999, 1}, {1000, 4}, {1200, 8}, {40, 16},  {0, 1000},
      {500, 70}, {520, 10}, {600, 0}, {980, 16}, {985, 100}};
  for (const std::int64_t scale : {1, 150}) {
    const Octets file = test::junk(static_cast<std::size_t>(1000 * scale), 7);
    for (const std::int64_t block : {16, 64, 4096, 65536}) {
      TempFile t(file);
      InputReader reader(t.f, block);
      for (const auto& [unscaled_position, unscaled_count] : reads) {
        const std::int64_t position = unscaled_position * scale, count = unscaled_count * scale;
        SCOPED_TRACE(testing::Message()
                     << "block " << block << " read " << position << "+" << count);
        expect_read(reader, file, position, count);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(InputReader, UnreachablePositionsFail) {
  TempFile t(test::junk(100));
  InputReader reader(t.f, 16);
  unsigned char out[8];
  EXPECT_EQ(reader.read_at(-1, out, 8), -1);
  EXPECT_EQ(reader.read_at(0, out, 8), 8);
  EXPECT_EQ(reader.read_at(-8, out, 8), -1);
}

TEST(InputReader, APipeIsReadForward) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "GRIB1234", 8), 8);
  close(fds[1]);
  std::FILE* f = fdopen(fds[0], "rb");
  InputReader reader(f, 16);
  EXPECT_TRUE(reader.forward_only());
  unsigned char out[8] = {};
  EXPECT_EQ(reader.read_at(0, out, 4), 4);
  EXPECT_EQ(std::string(out, out + 4), "GRIB");
  EXPECT_EQ(reader.read_at(2, out, 8), 6);
  EXPECT_EQ(std::string(out, out + 6), "IB1234");
  EXPECT_FALSE(std::ferror(f));
  std::fclose(f);
}

TEST(InputReader, AFileIsNotReadForward) {
  TempFile t(test::junk(10));
  const InputReader reader(t.f);
  EXPECT_FALSE(reader.forward_only());
}

// Runs `reads` over a stream of `file` through blocks of each size, against the oracle.
void expect_stream_reads(const Octets& file,
                         const std::vector<std::pair<std::int64_t, std::int64_t>>& reads,
                         const std::vector<std::int64_t>& blocks) {
  for (const std::int64_t block : blocks) {
    std::FILE* f = test::open_unseekable(file);
    InputReader reader(f, block);
    ASSERT_TRUE(reader.forward_only());
    for (const auto& [position, count] : reads) {
      SCOPED_TRACE(testing::Message() << "block " << block << " read " << position << "+" << count);
      expect_read(reader, file, position, count);
      if (testing::Test::HasFatalFailure()) break;
    }
    EXPECT_FALSE(std::ferror(f));
    std::fclose(f);
  }
}

TEST(InputReader, AStreamGivesTheFileOctetsToTheReadsOfARun) {
  // As the record search and the record reads go: windows of 1024 that overlap by 36, a
  // record read from inside the last window, the next search where it ends, windows
  // across the end of the block, a record
  // larger than the block, a skip over octets nobody reads, the headers of a large record
  // read in pieces (its last octet again inside its end section), reads past the end.
  const Octets file = test::junk(150000, 9);
  expect_stream_reads(
      file, {{0, 1024},      {988, 1024},    {1976, 1024},   {2000, 500},    {2500, 1024},
             {3300, 1024},   {4200, 200},    {65000, 1024},  {65100, 500},   {66000, 70000},
             {136000, 1024}, {136010, 100},  {140000, 1024}, {140500, 5000}, {145500, 3},
             {145502, 1},    {149000, 1024}, {149500, 1024}, {200000, 1024}, {200000, 0}},
      {1024, 4096, 65536});
}

TEST(InputReader, AStreamGivesTheFileOctetsToReadsThatGoOn) {
  // Each read at or after the end of the one before, through blocks of any size:
  // reads inside the block, across its end, skips, reads that bypass it, past the end.
  const Octets file = test::junk(150000, 11);
  expect_stream_reads(file,
                      {{0, 10},
                       {10, 6},
                       {20, 3},
                       {30, 100},
                       {500, 64},
                       {564, 1},
                       {1000, 4},
                       {1200, 3000},
                       {4200, 8},
                       {9000, 20000},
                       {29000, 1},
                       {140000, 20000},
                       {170000, 5}},
                      {16, 64, 4096, 65536});
}

TEST(InputReader, AStreamCannotGoBackBeforeTheLatestRead) {
  const Octets file = test::junk(1000, 3);
  std::FILE* f = test::open_unseekable(file);
  InputReader reader(f, 64);
  unsigned char out[200];
  EXPECT_EQ(reader.read_at(100, out, 10), 10);
  EXPECT_EQ(reader.read_at(99, out, 1), -1);
  EXPECT_EQ(reader.read_at(-1, out, 1), -1);
  EXPECT_EQ(reader.read_at(100, out, 10), 10);  // the latest read is still held
  EXPECT_EQ(reader.read_at(300, out, 200), 200);
  EXPECT_EQ(reader.read_at(436, out, 64), 64);  // the tail of a read larger than the block
  EXPECT_EQ(reader.read_at(435, out, 1), -1);
  EXPECT_TRUE(std::equal(out, out + 64, file.begin() + 436));
  std::fclose(f);
}

TEST(InputReader, AStreamHoldsTheKeptRecordForReadsInAnyOrder) {
  // As a large record is framed: its section lengths far apart, its last octet, then the
  // whole record from its start; with nothing kept the start is gone.
  const Octets file = test::junk(20000, 4);
  std::FILE* f = test::open_unseekable(file);
  InputReader reader(f, 64);
  expect_read(reader, file, 0, 64);
  reader.keep_from(40);
  for (const auto& [position, count] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {48, 3}, {5000, 3}, {12000, 3}, {15999, 1}, {40, 16000}, {6000, 100}}) {
    SCOPED_TRACE(testing::Message() << "read " << position << "+" << count);
    expect_read(reader, file, position, count);
  }
  reader.keep_from(-1);
  expect_read(reader, file, 16000, 1024);
  unsigned char out[4];
  EXPECT_EQ(reader.read_at(40, out, 4), -1);
  std::fclose(f);
}

TEST(InputReader, AFailedReadEndsTheStreamWhereItFailed) {
  const Octets file = test::junk(100000, 5);
  for (const std::int64_t fail_at : {0, 10, 5000, 70000}) {
    SCOPED_TRACE(fail_at);
    std::FILE* f = test::open_unseekable(file, static_cast<std::size_t>(fail_at));
    InputReader reader(f, 4096);
    std::vector<unsigned char> out(100000);
    // A small read, a skip and a read larger than the block: the one over the failure
    // gets the octets before it and no more.
    for (const auto& [position, count] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {0, 20}, {4000, 2000}, {20000, 80000}}) {
      const std::int64_t got = reader.read_at(position, out.data(), count);
      if (got < count) {
        EXPECT_EQ(got, std::max<std::int64_t>(0, fail_at - position));
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + got, file.begin() + position));
        break;
      }
      EXPECT_LE(position + count, fail_at);
    }
    EXPECT_TRUE(std::ferror(f));
    std::fclose(f);
  }
}

}  // namespace
}  // namespace dovix
