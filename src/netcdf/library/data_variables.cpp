#include "netcdf/library/data_variables.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "decode/numbers/missing_value.h"
#include "netcdf/library/netcdf_calls.h"

namespace dovix {

namespace {

// The keys a variable was split by, where it does not carry them already; a key its
// records do not define is left out.
void put_split_keys(int ncid, int var, const LayoutVariable& variable) {
  for (const std::size_t key : variable.split_by) {
    const DistinguishingKey& split = distinguishing_keys[key];
    const std::string name = std::string("GRIB_") + split.name;
    if (name == "GRIB_subCentre" || name == "GRIB_packingType") continue;
    const std::optional<std::string_view> value = variable.keys.distinguishing.value(key);
    if (!value) continue;
    if (split.text) {
      put_text(ncid, var, name.c_str(), std::string(*value));
      continue;
    }
    long long number = 0;
    std::from_chars(value->data(), value->data() + value->size(), number);
    put_int(ncid, var, name.c_str(), number);
  }
}

}  // namespace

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
    std::vector<std::size_t> chunks(dims.size(), 1);
    std::string coordinates;
    const bool member_dim = v.member && layout.members[*v.member].dimension();
    const bool level_dim = v.level && layout.levels[*v.level].dimension();
    if (member_dim) {
      dims.push_back(axes.member_dims[*v.member]);
      chunks.push_back(1);
    } else if (v.member) {
      coordinates += layout.members[*v.member].name + " ";
    }
    if (level_dim) {
      dims.push_back(axes.level_dims[*v.level]);
      chunks.push_back(1);
    } else if (v.level) {
      coordinates += layout.levels[*v.level].name + " ";
    }
    if (time.mixed) coordinates += time.reference_name + " " + time.step_name + " ";
    if (time.forecast) coordinates += time.name + " ";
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
    check(netcdf().nc_def_var_fill(nc, var, NC_FILL, &fill), "_FillValue");
    // Every slab is one whole chunk, written once: no chunk needs to stay cached.
    check(netcdf().nc_set_var_chunk_cache(nc, var, 1, 1, 1.0f), "chunk cache");
    const FieldKeys& k = v.keys;
    put_text(nc, var, "long_name", k.name);
    put_text(nc, var, "units", k.units);
    if (!k.cf_name.empty()) put_text(nc, var, "standard_name", k.cf_name);
    coordinates += grid.coordinates;
    while (!coordinates.empty() && coordinates.back() == ' ') coordinates.pop_back();
    if (!coordinates.empty()) put_text(nc, var, "coordinates", coordinates);
    if (!grid.mapping.empty()) put_text(nc, var, "grid_mapping", grid.mapping);
    put_text(nc, var, "GRIB_centre", k.centre_name);
    put_int(nc, var, "GRIB_subCentre", k.sub_centre);
    put_int(nc, var, "GRIB_table2Version", k.table_version);
    put_int(nc, var, "GRIB_indicatorOfParameter", k.parameter);
    put_int(nc, var, "GRIB_indicatorOfTypeOfLevel", k.level_type);
    put_int(nc, var, "GRIB_paramId", k.param_id);
    put_text(nc, var, "GRIB_shortName", k.short_name);
    put_text(nc, var, "GRIB_typeOfLevel", k.type_of_level);
    put_text(nc, var, "GRIB_stepType", k.step_type);
    put_text(nc, var, "GRIB_gridType", grids[v.grid].grid_type);
    put_text(nc, var, "GRIB_packingType", k.packing_type);
    put_split_keys(nc, var, v);
    slabs.push_back({var, time.forecast, member_dim, level_dim, count});
  }
  return slabs;
}

}  // namespace dovix
