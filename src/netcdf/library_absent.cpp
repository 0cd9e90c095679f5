// The -netcdf output of a build without the netCDF library: it says so.
#include "netcdf/netcdf_output.h"

namespace dovix {

struct NetcdfOutput::File {};

bool netcdf_available() {
  return false;
}

NetcdfOutput::NetcdfOutput(const std::string&, const Layout&, const std::vector<GridPlan>&,
                           const NetcdfCompression&, const std::string&) {
  throw NetcdfError("this dovix was built without the netCDF library");
}

NetcdfOutput::~NetcdfOutput() = default;

void NetcdfOutput::write_field(const Placement&, const float*) {}

void NetcdfOutput::close() {}

}  // namespace dovix
