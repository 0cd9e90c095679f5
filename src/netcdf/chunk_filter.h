#pragma once

#include <cstddef>
#include <memory>

#include "netcdf/netcdf_output.h"

namespace dovix {

// One field's chunk after the data variables' filters: its octets, in a room that is
// kept from one field to the next (its pages are touched only as far as a chunk fills it).
struct FilteredChunk {
  std::unique_ptr<unsigned char[]> octets;
  std::size_t capacity = 0;
  std::size_t size = 0;
};

// The filters of the data variables (NetcdfCompression, as nc_def_var_deflate defines
// them) applied to a field as HDF5's filter pipeline applies them to its chunk: first
// shuffle (the first octet of every float, then the second, ...: H5Z shuffle's byte
// planes of 4-octet elements), then deflate (one zlib stream at the level, as compress2
// makes it). A chunk the deflate does not make smaller is kept as its zlib stream all the
// same, as HDF5's filter keeps it. One a thread; throws NetcdfError, std::bad_alloc.
class ChunkFilter {
 public:
  explicit ChunkFilter(const NetcdfCompression& compression);
  ~ChunkFilter();
  ChunkFilter(const ChunkFilter&) = delete;
  ChunkFilter& operator=(const ChunkFilter&) = delete;

  // The chunk of the `count` floats of `values`, in the byte order of this machine (the
  // file's), into `chunk`.
  void apply(const float* values, std::size_t count, FilteredChunk& chunk);

 private:
  struct Stream;
  NetcdfCompression compression_;
  std::unique_ptr<Stream> stream_;
};

}  // namespace dovix
