// Each dump writer's block through the pieces that carry its values: the octets follow
// the block rules whatever the size of the pieces, so a piece's place in the record and
// its count are right, in place and in a room of its own.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dump/dump_block.h"
#include "dump/make_dump_writer.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

const std::vector<float> kValues = {1.5f, -2.25f, 9.999e20f, 1e-5f, 123456.7f, 0.1f};
const GridSize kGrid{.nx = 3, .ny = 2, .nxny = 6};

std::string native32(std::int32_t word) {
  return std::string(reinterpret_cast<const char*>(&word), 4);
}

std::string big_endian32(std::uint32_t word) {
  const char octets[4] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                          static_cast<char>(word >> 8), static_cast<char>(word)};
  return std::string(octets, 4);
}

// The block by the rules: native words and values; big-endian IEEE words and values
// (all normal singles: their own bits); "nx ny" and a "%g" line per value.
std::string expected_block(DumpFormat format, bool headers, bool grid_size_words) {
  std::string block;
  switch (format) {
    case dump_binary:
      if (headers) block += native32(24);
      if (grid_size_words) block += native32(3) + native32(2);
      block.append(reinterpret_cast<const char*>(kValues.data()), kValues.size() * 4);
      if (headers) block += native32(24);
      break;
    case dump_ieee:
      if (headers) block += big_endian32(24);
      for (const float v : kValues) block += big_endian32(std::bit_cast<std::uint32_t>(v));
      if (headers) block += big_endian32(24);
      break;
    case dump_text:
      if (headers) block += "3 2\n";
      for (const float v : kValues) {
        char line[32];
        std::snprintf(line, sizeof line, "%g\n", static_cast<double>(v));
        block += line;
      }
      break;
    default:
      break;
  }
  return block;
}

std::string write_block(const DumpWriter& writer, std::int64_t piece_values) {
  std::vector<float> values = kValues;  // a writer in place writes over them
  DumpBlock block;
  block.present = true;
  block.record.grid = kGrid;
  block.values = values.data();
  writer.header(block.record, block.header);
  writer.trailer(block.record, block.trailer);
  test::TempFile dump({});
  {
    DumpSink sink(fileno(dump.f));
    PiecesInTurn pieces(writer, piece_values);
    pieces.write(block, sink);
  }
  return dump.octets();
}

TEST(DumpWriter, EveryFormatsBlockIsTheSameWhateverThePieces) {
  struct Case {
    DumpFormat format;
    bool headers, grid_size_words;
  };
  const Case cases[] = {
      {dump_binary, true, false}, {dump_binary, false, false}, {dump_binary, true, true},
      {dump_ieee, true, false},   {dump_ieee, false, false},   {dump_text, true, false},
      {dump_text, false, false},
  };
  for (const Case& c : cases) {
    const auto writer = make_dump_writer(c.format, c.headers, c.grid_size_words);
    for (const std::int64_t piece_values : {1, 4, 6, 4096}) {
      SCOPED_TRACE(testing::Message()
                   << "format " << c.format << " headers " << c.headers << " grid words "
                   << c.grid_size_words << " pieces of " << piece_values);
      EXPECT_EQ(write_block(*writer, piece_values),
                expected_block(c.format, c.headers, c.grid_size_words));
    }
  }
}

}  // namespace
}  // namespace dovix
