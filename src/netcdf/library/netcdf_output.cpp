// The -netcdf output through the netCDF C library.
#include "netcdf/netcdf_output.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "netcdf/level_attributes.h"
#include "netcdf/library/netcdf_library.h"
#include "netcdf/library/whole_chunks.h"

namespace dovix {

namespace {

void check(int status, const char* what) {
  if (status != NC_NOERR)
    throw NetcdfError(std::string(what) + ": " + netcdf().nc_strerror(status));
}

void put_text(int ncid, int var, const char* name, const std::string& text) {
  check(netcdf().nc_put_att_text(ncid, var, name, text.size(), text.c_str()), name);
}

void put_int(int ncid, int var, const char* name, long long value) {
  check(netcdf().nc_put_att_longlong(ncid, var, name, NC_INT, 1, &value), name);
}

void put_doubles(int ncid, int var, const char* name, const std::vector<double>& values) {
  check(netcdf().nc_put_att_double(ncid, var, name, NC_DOUBLE, values.size(), values.data()), name);
}

int define_dimension(int ncid, const std::string& name, std::int64_t length) {
  int dim = 0;
  check(netcdf().nc_def_dim(ncid, name.c_str(), static_cast<std::size_t>(length), &dim),
        name.c_str());
  return dim;
}

int define_variable(int ncid, const std::string& name, nc_type type, const std::vector<int>& dims) {
  int var = 0;
  check(netcdf().nc_def_var(ncid, name.c_str(), type, static_cast<int>(dims.size()), dims.data(),
                            &var),
        name.c_str());
  return var;
}

std::vector<double> scaled(const std::vector<std::int64_t>& values, std::int64_t origin,
                           std::int64_t scale) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const std::int64_t v : values)
    out.push_back(static_cast<double>(v - origin) / static_cast<double>(scale));
  return out;
}

void write_doubles(int ncid, int var, const std::vector<double>& values) {
  check(netcdf().nc_put_var_double(ncid, var, values.data()), "coordinate values");
}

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

struct TimeIds {
  int dim = -1;
};

struct GridIds {
  std::vector<int> dims;  // of a field: (latitude, longitude), (y, x) or (values)
  std::int64_t points = 0;
  std::string coordinates;  // the auxiliary coordinates a field names
  std::string mapping;
};

}  // namespace

struct NetcdfOutput::File {
  int ncid = -1;
  bool open = false;
  std::vector<int> variables;
  std::vector<std::vector<int>> dims;  // per variable: the dimension ids in order
  std::vector<bool> has_step_dim, has_member_dim, has_level_dim;
  std::vector<std::int64_t> points;     // per variable: the grid's points
  std::vector<std::size_t> grid_count;  // the shape of one field's slab after the leading axes
  std::vector<std::vector<std::size_t>> field_count;
  std::vector<std::string> names;       // of the data variables
  std::unique_ptr<WholeChunks> chunks;  // where the fields go without compression
};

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

  // Grids.
  std::vector<GridIds> grid_ids(grids.size());
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    GridIds& ids = grid_ids[g];
    ids.points = plan.nx * plan.ny;
    int lat = 0, lon = 0;
    if (plan.shape == GridShape::rows) {
      const int ydim = define_dimension(nc, names.latitude, plan.ny);
      const int xdim = define_dimension(nc, names.longitude, plan.nx);
      ids.dims = {ydim, xdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {xdim});
      put_text(nc, lat, "axis", "Y");
      put_text(nc, lon, "axis", "X");
    } else if (plan.shape == GridShape::projected) {
      const int ydim = define_dimension(nc, names.y, plan.ny);
      const int xdim = define_dimension(nc, names.x, plan.nx);
      ids.dims = {ydim, xdim};
      const int y = define_variable(nc, names.y, NC_DOUBLE, {ydim});
      const int x = define_variable(nc, names.x, NC_DOUBLE, {xdim});
      put_text(nc, y, "standard_name", plan.y_standard_name);
      put_text(nc, x, "standard_name", plan.x_standard_name);
      put_text(nc, y, "units", plan.xy_units);
      put_text(nc, x, "units", plan.xy_units);
      put_text(nc, y, "axis", "Y");
      put_text(nc, x, "axis", "X");
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {ydim, xdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {ydim, xdim});
      const int crs = define_variable(nc, names.mapping, NC_INT, {});
      for (const MappingAttribute& a : plan.mapping) {
        if (a.numbers.empty()) {
          put_text(nc, crs, a.name.c_str(), a.text);
        } else {
          put_doubles(nc, crs, a.name.c_str(), a.numbers);
        }
      }
      ids.coordinates = names.latitude + " " + names.longitude;
      ids.mapping = names.mapping;
    } else {
      const int vdim = define_dimension(nc, names.values, plan.nx);
      ids.dims = {vdim};
      lat = define_variable(nc, names.latitude, NC_DOUBLE, {vdim});
      lon = define_variable(nc, names.longitude, NC_DOUBLE, {vdim});
      ids.coordinates = names.latitude + " " + names.longitude;
    }
    put_text(nc, lat, "units", "degrees_north");
    put_text(nc, lat, "standard_name", "latitude");
    put_text(nc, lat, "long_name", "latitude");
    put_text(nc, lon, "units", "degrees_east");
    put_text(nc, lon, "standard_name", "longitude");
    put_text(nc, lon, "long_name", "longitude");
  }

  // Times, members, levels.
  // A time axis is one dimension of valid times, or the reference times and the steps.
  std::vector<std::vector<int>> time_dims;
  std::vector<int> member_dims, level_dims, level_vars;
  for (const TimeAxis& axis : layout.times) {
    if (axis.forecast) {
      time_dims.push_back(
          {define_dimension(nc, axis.reference_name,
                            static_cast<std::int64_t>(axis.reference.size())),
           define_dimension(nc, axis.step_name, static_cast<std::int64_t>(axis.step.size()))});
    } else {
      time_dims.push_back(
          {define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.valid.size()))});
    }
  }
  for (const MemberAxis& axis : layout.members) {
    member_dims.push_back(
        axis.dimension()
            ? define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.values.size()))
            : -1);
  }
  for (const LevelAxis& axis : layout.levels) {
    level_dims.push_back(
        axis.dimension()
            ? define_dimension(nc, axis.name, static_cast<std::int64_t>(axis.values.size()))
            : -1);
  }
  std::vector<int> time_vars, reference_vars, step_vars;
  for (std::size_t t = 0; t < layout.times.size(); ++t) {
    const TimeAxis& axis = layout.times[t];
    const int var = define_variable(nc, axis.name, NC_DOUBLE, time_dims[t]);
    put_text(nc, var, "standard_name", "time");
    put_text(nc, var, "long_name", "valid time");
    put_text(nc, var, "units", layout.time_units);
    put_text(nc, var, "calendar", "proleptic_gregorian");
    if (!axis.forecast) put_text(nc, var, "axis", "T");
    time_vars.push_back(var);
    if (!axis.mixed && !axis.forecast) {
      reference_vars.push_back(-1);
      step_vars.push_back(-1);
      continue;
    }
    std::vector<int> dims{time_dims[t][0]};
    std::vector<int> step_dims = dims;
    if (axis.forecast) step_dims = {time_dims[t][1]};
    if (axis.by_member) {
      // The member axis of the variables on this time axis.
      for (std::size_t m = 0; m < layout.members.size(); ++m) {
        if (member_dims[m] >= 0 && layout.members[m].values == axis.member_values) {
          dims.push_back(member_dims[m]);
          step_dims.push_back(member_dims[m]);
          break;
        }
      }
    }
    const int ref = define_variable(nc, axis.reference_name, NC_DOUBLE, dims);
    put_text(nc, ref, "standard_name", "forecast_reference_time");
    put_text(nc, ref, "long_name", "initial time of forecast");
    put_text(nc, ref, "units", layout.time_units);
    put_text(nc, ref, "calendar", "proleptic_gregorian");
    const int step = define_variable(nc, axis.step_name, NC_DOUBLE, step_dims);
    put_text(nc, step, "standard_name", "forecast_period");
    put_text(nc, step, "long_name", "time since forecast_reference_time");
    put_text(nc, step, "units", layout.time_scale == 3600 ? "hours" : "seconds");
    reference_vars.push_back(ref);
    step_vars.push_back(step);
  }
  std::vector<int> member_vars;
  for (std::size_t m = 0; m < layout.members.size(); ++m) {
    const MemberAxis& axis = layout.members[m];
    std::vector<int> dims;
    if (member_dims[m] >= 0) dims.push_back(member_dims[m]);
    const int var = define_variable(nc, axis.name, NC_INT, dims);
    put_text(nc, var, "standard_name", "realization");
    put_text(nc, var, "long_name", "ensemble member numerical id");
    put_text(nc, var, "units", "1");
    member_vars.push_back(var);
  }
  for (std::size_t l = 0; l < layout.levels.size(); ++l) {
    const LevelAxis& axis = layout.levels[l];
    std::vector<int> dims;
    if (level_dims[l] >= 0) dims.push_back(level_dims[l]);
    const int var = define_variable(nc, axis.name, NC_DOUBLE, dims);
    const LevelAttributes attributes = level_attributes(axis.type_of_level);
    put_text(nc, var, "long_name", axis.type_of_level);
    put_text(nc, var, "units", attributes.units);
    put_text(nc, var, "positive", attributes.positive);
    if (!attributes.standard_name.empty()) {
      put_text(nc, var, "standard_name", attributes.standard_name);
    }
    if (axis.dimension()) put_text(nc, var, "axis", "Z");
    put_int(nc, var, "GRIB_indicatorOfTypeOfLevel", axis.level_type);
    level_vars.push_back(var);
  }

  // Data variables.
  const float fill = missing_value;
  for (const LayoutVariable& v : layout.variables) {
    const TimeAxis& time = layout.times[v.time];
    const GridIds& grid = grid_ids[v.grid];
    std::vector<int> dims = time_dims[v.time];
    std::vector<std::size_t> chunks(dims.size(), 1);
    std::string coordinates;
    const bool member_dim = v.member && layout.members[*v.member].dimension();
    const bool level_dim = v.level && layout.levels[*v.level].dimension();
    if (member_dim) {
      dims.push_back(member_dims[*v.member]);
      chunks.push_back(1);
    } else if (v.member) {
      coordinates += layout.members[*v.member].name + " ";
    }
    if (level_dim) {
      dims.push_back(level_dims[*v.level]);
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
    f.variables.push_back(var);
    f.has_step_dim.push_back(time.forecast);
    f.has_member_dim.push_back(member_dim);
    f.has_level_dim.push_back(level_dim);
    f.field_count.push_back(count);
    f.names.push_back(v.name);
  }
  check(netcdf().nc_enddef(nc), "define");

  // Coordinate values.
  for (std::size_t g = 0; g < grids.size(); ++g) {
    const GridNames& names = layout.grids[g];
    if (names.latitude.empty()) continue;
    const GridPlan& plan = grids[g];
    int lat = 0, lon = 0;
    check(netcdf().nc_inq_varid(nc, names.latitude.c_str(), &lat), "latitude");
    check(netcdf().nc_inq_varid(nc, names.longitude.c_str(), &lon), "longitude");
    write_doubles(nc, lat, plan.latitudes);
    write_doubles(nc, lon, plan.longitudes);
    if (plan.shape == GridShape::projected) {
      int y = 0, x = 0;
      check(netcdf().nc_inq_varid(nc, names.y.c_str(), &y), "y");
      check(netcdf().nc_inq_varid(nc, names.x.c_str(), &x), "x");
      write_doubles(nc, y, plan.y);
      write_doubles(nc, x, plan.x);
    }
  }
  for (std::size_t t = 0; t < layout.times.size(); ++t) {
    const TimeAxis& axis = layout.times[t];
    if (axis.forecast) {
      std::vector<std::int64_t> valid;
      for (const std::int64_t r : axis.reference) {
        for (const std::int64_t s : axis.step) valid.push_back(r + s);
      }
      write_doubles(nc, time_vars[t], scaled(valid, layout.time_origin, layout.time_scale));
    } else {
      write_doubles(nc, time_vars[t], scaled(axis.valid, layout.time_origin, layout.time_scale));
    }
    if (axis.mixed || axis.forecast) {
      write_doubles(nc, reference_vars[t],
                    scaled(axis.reference, layout.time_origin, layout.time_scale));
      write_doubles(nc, step_vars[t], scaled(axis.step, 0, layout.time_scale));
    }
  }
  for (std::size_t m = 0; m < layout.members.size(); ++m) {
    std::vector<long long> values(layout.members[m].values.begin(), layout.members[m].values.end());
    check(netcdf().nc_put_var_longlong(nc, member_vars[m], values.data()), "number");
  }
  for (std::size_t l = 0; l < layout.levels.size(); ++l) {
    write_doubles(nc, level_vars[l], scaled(layout.levels[l].values, 0, 1));
  }
  // Without filters, a chunk is the field's own octets: HDF5 writes it from them.
  if (compression.deflate == 0 && !compression.shuffle && WholeChunks::available()) {
    f.open = false;
    check(netcdf().nc_close(nc), "close");
    f.chunks = std::make_unique<WholeChunks>(path, f.names);
  }
}

NetcdfOutput::~NetcdfOutput() {
  if (file_ && file_->open) netcdf().nc_abort(file_->ncid);
}

void NetcdfOutput::write_field(const Placement& place, const float* values) {
  File& f = *file_;
  const std::size_t v = place.variable;
  const std::vector<std::size_t>& count = f.field_count[v];
  std::vector<std::size_t> start(count.size(), 0);
  std::size_t d = 0;
  start[d++] = static_cast<std::size_t>(place.time);
  if (f.has_step_dim[v]) start[d++] = static_cast<std::size_t>(place.step);
  if (f.has_member_dim[v]) start[d++] = static_cast<std::size_t>(place.member);
  if (f.has_level_dim[v]) start[d++] = static_cast<std::size_t>(place.level);
  if (f.chunks) {
    std::size_t octets = sizeof(float);
    for (const std::size_t n : count) octets *= n;
    f.chunks->write(v, start, octets, values);
    return;
  }
  check(netcdf().nc_put_vara_float(f.ncid, f.variables[v], start.data(), count.data(), values),
        "write");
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
