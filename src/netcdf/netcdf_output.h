#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "netcdf/grid_plan.h"
#include "netcdf/layout.h"

namespace dovix {

// Compression of the data variables: netCDF-4 deflate (level 1-9, 0 off) and shuffle.
struct NetcdfCompression {
  int deflate = 0;
  bool shuffle = false;
};

struct FilteredChunk;  // chunk_filter.h

// A failure of the netCDF library (the file cannot be created, a full disk, ...), with
// the library's text.
struct NetcdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// True when this build has the netCDF library; without it NetcdfOutput's constructor
// throws NetcdfError.
bool netcdf_available();

// A CF-1.8 netCDF-4 file being written: the constructor defines every dimension,
// variable and attribute of `layout` and writes the coordinates; write_field writes one
// record's slab. Throws NetcdfError. A file not closed is abandoned, not finished.
class NetcdfOutput {
 public:
  NetcdfOutput(const std::string& path, const Layout& layout, const std::vector<GridPlan>& grids,
               const NetcdfCompression& compression, const std::string& history);
  ~NetcdfOutput();
  NetcdfOutput(const NetcdfOutput&) = delete;
  NetcdfOutput& operator=(const NetcdfOutput&) = delete;

  // Whether the data variables have filters and their chunks are stored as they come,
  // made by a ChunkFilter of the same compression: then each record's goes to
  // write_chunk. Otherwise write_field takes its values and the library filters them.
  bool takes_filtered_chunks() const;

  // The values of one record, in the variable's grid order (rows of nx points, or the
  // points of a quasi-regular grid), missing points as missing_value (its _FillValue).
  void write_field(const Placement& place, const float* values);
  // The chunk of one record's values (as write_field takes them), filtered.
  void write_chunk(const Placement& place, const FilteredChunk& chunk);

  // Writes everything out and closes the file.
  void close();

 private:
  struct File;
  std::unique_ptr<File> file_;
};

}  // namespace dovix
