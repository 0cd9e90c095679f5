#include "grib/input_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/grib_builder.h"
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
        std::vector<unsigned char> out(static_cast<std::size_t>(count) + 1, 0xEE);
        const Octets want = expected(file, position, count);
        ASSERT_EQ(reader.read_at(position, out.data(), count),
                  static_cast<std::int64_t>(want.size()));
        EXPECT_TRUE(std::equal(want.begin(), want.end(), out.begin()));
        EXPECT_EQ(out[want.size()], 0xEE) << "wrote past the octets read";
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

TEST(InputReader, AStreamThatCannotSeekGivesNothing) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "GRIB", 4), 4);
  close(fds[1]);
  std::FILE* f = fdopen(fds[0], "rb");
  InputReader reader(f, 16);
  unsigned char out[4];
  EXPECT_EQ(reader.read_at(0, out, 4), -1);
  std::fclose(f);
}

}  // namespace
}  // namespace dovix
