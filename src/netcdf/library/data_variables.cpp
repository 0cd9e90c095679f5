/*
 * Defines one float variable per layout variable and returns, in the same order, what is needed to
 * place a field in it. Dimensions are gathered from slowest to fastest: time (or reference and
 * step), member, level, then the grid. The axes and grids must already be defined, as their ids
 * are used here.
 */
#include "netcdf/library/data_variables.h"

#include "decode/numbers/missing_value.h"
#include "netcdf/attributes.h"
#include "netcdf/library/netcdf_calls.h"

namespace dovix {

std::vector<FieldSlab> define_data_variables(int nc, const Layout& layout,
                                             const std::vector<GridPlan>& grids,
                                             const std::vector<GridIds>& grid_ids,
                                             const AxisIds& axes,
                                             const NetcdfCompression& compression) {
  std::vector<FieldSlab> slabs;
  const float fill = missing_value;
  for (const LayoutVariable& v : layout.variables) {
    const TimeAxis& time = layout.times[v.time];
    const GridIds& grid = grid_ids[v.grid];
    std::vector<int> dims = axes.time_dims[v.time];
    // A chunk has length 1 along the leading dimensions and the full length along the grid's. On
    // 10 times, 5 levels and a 181 x 360 grid it is 1 x 1 x 181 x 360, one field.
    std::vector<std::size_t> chunks(dims.size(), 1);
    const bool member_dim = v.member && layout.members[*v.member].dimension();
    const bool level_dim = v.level && layout.levels[*v.level].dimension();
    if (member_dim) {
      dims.push_back(axes.member_dims[*v.member]);
      chunks.push_back(1);
    }
    if (level_dim) {
      dims.push_back(axes.level_dims[*v.level]);
      chunks.push_back(1);
    }
    // Built after the member and level dimensions are added, so it has a 1 for each leading
    // dimension before the grid lengths follow.
    std::vector<std::size_t> count(dims.size(), 1);
    for (const int d : grid.dims) {
      std::size_t length = 0;
      check(netcdf().nc_inq_dimlen(nc, d, &length), "dimension");
      dims.push_back(d);
      chunks.push_back(length);
      count.push_back(length);
    }
    const int var = define_variable(nc, v.name, NC_FLOAT, dims);
    check(netcdf().nc_def_var_chunking(nc, var, NC_CHUNKED, chunks.data()), "chunking");
    if (compression.deflate > 0 || compression.shuffle) {
      check(netcdf().nc_def_var_deflate(nc, var, compression.shuffle ? 1 : 0,
                                        compression.deflate > 0, compression.deflate),
            "deflate");
    }
    // The fill value is passed by address and has to be of the variable's own type, hence the
    // float copy.
    check(netcdf().nc_def_var_fill(nc, var, NC_FILL, &fill), "_FillValue");
    // Every slab is one whole chunk, written once: no chunk needs to stay cached.
    check(netcdf().nc_set_var_chunk_cache(nc, var, 1, 1, 1.0f), "chunk cache");
    put_attributes(nc, var, data_variable_attributes(layout, v, grids[v.grid]));
    slabs.push_back({var, time.forecast, member_dim, level_dim, count});
  }
  return slabs;
}

}  // namespace dovix
