// The -netcdf output through the netCDF C library: the file, its attributes and the
// writing of fields; what each part of it defines is in grid_variables, axis_variables
// and data_variables.
#include "netcdf/netcdf_output.h"

#include <string>
#include <vector>

#include "netcdf/chunk_filter.h"
#include "netcdf/library/axis_variables.h"
#include "netcdf/library/data_variables.h"
#include "netcdf/library/grid_variables.h"
#include "netcdf/library/netcdf_calls.h"
#include "netcdf/library/netcdf_library.h"
#include "netcdf/library/whole_chunks.h"

namespace dovix {

struct NetcdfOutput::File {
  int ncid = -1;
  bool open = false;
  std::vector<FieldSlab> slabs;         // per data variable
  std::vector<std::string> names;       // of the data variables
  std::unique_ptr<WholeChunks> chunks;  // where the fields' chunks go, as they are
  bool filtered = false;                // with filters, made by the workers
  NetcdfCompression compression;
  std::unique_ptr<ChunkFilter> filter;  // for the fields given to write_field then
  FilteredChunk chunk;

  std::vector<std::size_t> start_of(const Placement& place) const;
};

// The first index of a record's slab (one chunk) in its variable.
std::vector<std::size_t> NetcdfOutput::File::start_of(const Placement& place) const {
  const FieldSlab& slab = slabs[place.variable];
  std::vector<std::size_t> start(slab.count.size(), 0);
  std::size_t d = 0;
  start[d++] = static_cast<std::size_t>(place.time);
  if (slab.step_dim) start[d++] = static_cast<std::size_t>(place.step);
  if (slab.member_dim) start[d++] = static_cast<std::size_t>(place.member);
  if (slab.level_dim) start[d++] = static_cast<std::size_t>(place.level);
  return start;
}

bool netcdf_available() {
  return true;
}

NetcdfOutput::NetcdfOutput(const std::string& path, const Layout& layout,
                           const std::vector<GridPlan>& grids, const NetcdfCompression& compression,
                           const std::string& history)
    : file_(std::make_unique<File>()) {
  File& f = *file_;
  // Each field's chunk begins on a page of the file, so that the page cache takes every
  // page from one write, whole; the gaps come to less than a page a chunk.
  int threshold = 0, alignment = 0;
  check(netcdf().nc_get_alignment(&threshold, &alignment), "alignment");
  check(netcdf().nc_set_alignment(chunk_alignment_threshold, chunk_alignment), "alignment");
  const int created = netcdf().nc_create(path.c_str(), NC_NETCDF4 | NC_CLOBBER, &f.ncid);
  netcdf().nc_set_alignment(threshold, alignment);
  check(created, "create");
  f.open = true;
  const int nc = f.ncid;
  put_text(nc, NC_GLOBAL, "Conventions", "CF-1.8");
  put_text(nc, NC_GLOBAL, "source", "GRIB edition 1, decoded by dovix");
  put_text(nc, NC_GLOBAL, "history", history);

  const std::vector<GridIds> grid_ids = define_grids(nc, layout, grids);
  const AxisIds axes = define_axes(nc, layout);
  f.slabs = define_data_variables(nc, layout, grids, grid_ids, axes, compression);
  for (const LayoutVariable& v : layout.variables) f.names.push_back(v.name);
  check(netcdf().nc_enddef(nc), "define");

  write_grid_coordinates(nc, layout, grids);
  write_axis_coordinates(nc, layout, axes);
  // Without filters, a chunk is the field's own octets: HDF5 writes it from them. With
  // them, the workers filter each chunk as HDF5 would and HDF5 stores it as it comes.
  if (WholeChunks::available()) {
    f.filtered = compression.deflate > 0 || compression.shuffle;
    f.compression = compression;
    f.open = false;
    check(netcdf().nc_close(nc), "close");
    f.chunks = std::make_unique<WholeChunks>(path, f.names);
  }
}

NetcdfOutput::~NetcdfOutput() {
  if (file_ && file_->open) netcdf().nc_abort(file_->ncid);
}

bool NetcdfOutput::takes_filtered_chunks() const {
  return file_->filtered;
}

void NetcdfOutput::write_field(const Placement& place, const float* values) {
  File& f = *file_;
  const FieldSlab& slab = f.slabs[place.variable];
  const std::vector<std::size_t>& count = slab.count;
  const std::vector<std::size_t> start = f.start_of(place);
  if (f.chunks) {
    std::size_t floats = 1;
    for (const std::size_t n : count) floats *= n;
    if (f.filtered) {
      if (!f.filter) f.filter = std::make_unique<ChunkFilter>(f.compression);
      f.filter->apply(values, floats, f.chunk);
      write_chunk(place, f.chunk);
      return;
    }
    f.chunks->write(place.variable, start, floats * sizeof(float), values);
    return;
  }
  check(netcdf().nc_put_vara_float(f.ncid, slab.var, start.data(), count.data(), values), "write");
}

void NetcdfOutput::write_chunk(const Placement& place, const FilteredChunk& chunk) {
  File& f = *file_;
  f.chunks->write(place.variable, f.start_of(place), chunk.size, chunk.octets.get());
}

void NetcdfOutput::close() {
  File& f = *file_;
  if (f.chunks) {
    f.chunks->close();
    return;
  }
  f.open = false;
  check(netcdf().nc_close(f.ncid), "close");
}

}  // namespace dovix
