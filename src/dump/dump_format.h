#pragma once

namespace dovix {

enum DumpFormat : int {
  dump_binary = 0,
  dump_text = 1,
  dump_ieee = 2,
  dump_grib = 3,
  dump_none = 4,
  dump_csv = 5,     // latitude, longitude and value of each point
  dump_netcdf = 6,  // a whole netCDF file of the selected records, not a block a record
};

}  // namespace dovix
