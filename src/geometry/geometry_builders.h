#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/grid_layout.h"

// The builders grid_geometry dispatches to, one per family. Each reads the GDS at `gds`
// (octet 1) whose length the caller has checked to hold every octet the family reads:
// 32 for latitude/longitude and Gaussian grids (42 when rotated), 34 for Lambert and
// Mercator, 38 for a space view. A quasi-regular builder also reads the PL list, only
// after checking that it ends inside `gds_length`. `values` is the record's point count.

namespace dovix {

inline constexpr int scan_i_negative = 0x80;
inline constexpr int scan_j_positive = 0x40;
inline constexpr int scan_j_consecutive = 0x20;
inline constexpr int gds_increments_given = 0x80;

GeometryOutcome latlon_geometry(const unsigned char* gds, std::int64_t gds_length,
                                std::int64_t values);
GeometryOutcome gaussian_geometry(const unsigned char* gds, std::int64_t gds_length,
                                  std::int64_t values);
GeometryOutcome projected_geometry(const unsigned char* gds, std::int64_t values);

GeometryOutcome bad_grid(std::string what);

// Row `row` of a latitude/longitude grid placed by its step (La1 + j Dj, by repeated
// addition) beyond a pole: a Dj too large for the rows. A Dj coded in millidegrees may be
// off by half a millidegree, and row j by j times that (1281 rows of 0.140625 degrees
// coded 0.141 reach 90.34 degrees): only a row past that rounding is past the pole.
inline bool past_the_pole(double latitude, std::int64_t row) {
  const double rounding = 1e-9 + 0.0005 * static_cast<double>(row);
  return latitude > 90.0 + rounding || latitude < -90.0 - rounding;
}
inline const char* const rows_past_the_pole = "the rows run past the pole";
GeometryOutcome no_coordinates(std::string what);

// Quasi-regular grids (nx 65535): the PL list gives the points of each row.
GeometryOutcome quasi_regular_latlon(const unsigned char* gds, std::int64_t gds_length,
                                     std::int64_t values);
GeometryOutcome quasi_regular_gaussian(const unsigned char* gds, std::int64_t gds_length,
                                       std::int64_t values);

// Column longitudes of a regular grid from Lo1, Lo2 and ni along the scan (ecCodes never
// uses Di): repeated addition of the step, the last column Lo2 as coded.
std::vector<double> regular_columns(std::int64_t ni, int lo1, int lo2, bool i_negative);

}  // namespace dovix
