#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace dovix {

// The data variables of a netCDF-4 file, already defined and closed by the netCDF library,
// opened again through HDF5 to write each field as one whole chunk straight from its
// values (HDF5's direct chunk write): no fill of a new chunk and no copy through the
// chunk cache, each chunk on a page of the file. A chunk is given as the variable's
// filters make it (all of them applied: the filter mask 0), in the file's own byte order:
// the field's octets where it has none. Throws NetcdfError.
class WholeChunks {
 public:
  // False in a build without the HDF5 headers; the constructor then throws.
  static bool available();

  WholeChunks(const std::string& path, const std::vector<std::string>& variables);
  ~WholeChunks();  // closes what is still open: a file not closed is abandoned
  WholeChunks(const WholeChunks&) = delete;
  WholeChunks& operator=(const WholeChunks&) = delete;

  // The chunk of variable `variable` that begins at `start` (one index a dimension).
  void write(std::size_t variable, const std::vector<std::size_t>& start, std::size_t octets,
             const void* data);
  void close();

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// Each chunk of a file created after this begins on a page (HDF5's alignment of objects
// of 64 KiB and more); for the netCDF library and WholeChunks alike.
inline constexpr int chunk_alignment_threshold = 64 << 10;
inline constexpr int chunk_alignment = 4096;

}  // namespace dovix
