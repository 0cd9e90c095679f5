// The -netcdf output of a build without the netCDF library: it says so.
#include "netcdf/chunk_filter.h"
#include "netcdf/netcdf_output.h"

namespace dovix {

// Empty, but it must be a complete type here, because the destructor below destroys a unique_ptr
// to it.
struct NetcdfOutput::File {};

bool netcdf_available() {
  return false;
}

NetcdfOutput::NetcdfOutput(const std::string&, const Layout&, const std::vector<GridPlan>&,
                           const NetcdfCompression&, const std::string&) {
  // As construction always ends here, no object exists on which the members below could be called;
  // their empty bodies satisfy the linker. ChunkFilter further down follows the same pattern.
  throw NetcdfError("this dovix was built without the netCDF library");
}

NetcdfOutput::~NetcdfOutput() = default;

bool NetcdfOutput::takes_filtered_chunks() const {
  return false;
}

void NetcdfOutput::write_field(const Placement&, const float*) {}

void NetcdfOutput::write_chunk(const Placement&, const FilteredChunk&) {}

void NetcdfOutput::close() {}

struct ChunkFilter::Stream {};

ChunkFilter::ChunkFilter(const NetcdfCompression&) {
  throw NetcdfError("this dovix was built without the netCDF library");
}

ChunkFilter::~ChunkFilter() = default;

void ChunkFilter::apply(const float*, std::size_t, FilteredChunk&) {}

}  // namespace dovix
