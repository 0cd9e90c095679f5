// A field's chunk as the workers filter it must be the chunk HDF5's own pipeline would
// store for a variable defined with nc_def_var_deflate: H5Z shuffle's byte planes of the
// 4-octet floats, then compress2 at the level, kept as a zlib stream even where it is
// larger than the floats.

#include "netcdf/chunk_filter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "decode/numbers/missing_value.h"

namespace dovix {
namespace {

using Octets = std::vector<unsigned char>;

// H5Z shuffle of 4-octet elements: octet k of element i goes to k * count + i.
Octets shuffled(const std::vector<float>& values) {
  const std::size_t n = values.size();
  Octets raw(n * 4), out(n * 4);
  std::memcpy(raw.data(), values.data(), raw.size());
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < 4; ++k) out[k * n + i] = raw[i * 4 + k];
  }
  return out;
}

Octets raw_octets(const std::vector<float>& values) {
  Octets raw(values.size() * 4);
  std::memcpy(raw.data(), values.data(), raw.size());
  return raw;
}

// HDF5's deflate filter: compress2 into a room of the input's size and a little more.
Octets compressed(const Octets& in, int level) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Octets out(size);
  EXPECT_EQ(compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), level), Z_OK);
  out.resize(size);
  return out;
}

// A smooth field with missing points, as a decoded field is, of `n` points.
std::vector<float> field(std::size_t n) {
  std::vector<float> values(n);
  for (std::size_t i = 0; i < n; ++i) {
    values[i] =
        i % 97 == 5
            ? missing_value
            : 273.15f + 20.0f * static_cast<float>(std::sin(0.001 * static_cast<double>(i)));
  }
  return values;
}

// Floats of random octets: the deflate makes them no smaller.
std::vector<float> noise(std::size_t n) {
  std::mt19937 random(7);
  std::vector<float> values(n);
  std::vector<std::uint32_t> words(n);
  for (auto& w : words) w = static_cast<std::uint32_t>(random());
  std::memcpy(values.data(), words.data(), n * 4);
  return values;
}

Octets chunk_of(const NetcdfCompression& compression, const std::vector<float>& values,
                FilteredChunk& chunk) {
  ChunkFilter filter(compression);
  filter.apply(values.data(), values.size(), chunk);
  return Octets(chunk.octets.get(), chunk.octets.get() + chunk.size);
}

TEST(ChunkFilter, IsWhatHdf5sShuffleAndDeflateFiltersMake) {
  if (!netcdf_available()) GTEST_SKIP() << "built without the netCDF library";
  // One point; fewer points than the shuffle takes at a time; more than one piece of a
  // plane, and a last piece short of it.
  for (const std::size_t n :
       {std::size_t{1}, std::size_t{3}, std::size_t{16389}, std::size_t{70001}}) {
    const std::vector<float> values = field(n);
    for (int level = 0; level <= 9; ++level) {
      for (const bool shuffle : {false, true}) {
        if (level == 0 && !shuffle) continue;  // no filters: no chunk of them
        SCOPED_TRACE(::testing::Message()
                     << n << " points, level " << level << ", shuffle " << shuffle);
        const Octets planes = shuffle ? shuffled(values) : raw_octets(values);
        FilteredChunk chunk;
        const Octets made = chunk_of({level, shuffle}, values, chunk);
        EXPECT_EQ(made, level == 0 ? planes : compressed(planes, level));
      }
    }
  }
}

TEST(ChunkFilter, KeepsTheZlibStreamOfAFieldItDoesNotMakeSmaller) {
  if (!netcdf_available()) GTEST_SKIP() << "built without the netCDF library";
  const std::vector<float> values = noise(50000);
  for (const bool shuffle : {false, true}) {
    FilteredChunk chunk;
    const Octets made = chunk_of({1, shuffle}, values, chunk);
    EXPECT_GT(made.size(), values.size() * 4);
    const Octets planes = shuffle ? shuffled(values) : raw_octets(values);
    EXPECT_EQ(made, compressed(planes, 1));
  }
}

TEST(ChunkFilter, AChunkReusedForALargerFieldHoldsOnlyThatField) {
  if (!netcdf_available()) GTEST_SKIP() << "built without the netCDF library";
  ChunkFilter filter({6, true});
  FilteredChunk chunk;
  for (const std::size_t n : {std::size_t{100}, std::size_t{90000}, std::size_t{10}}) {
    const std::vector<float> values = n == 90000 ? noise(n) : field(n);
    filter.apply(values.data(), values.size(), chunk);
    EXPECT_EQ(Octets(chunk.octets.get(), chunk.octets.get() + chunk.size),
              compressed(shuffled(values), 6))
        << n << " points";
  }
}

}  // namespace
}  // namespace dovix
