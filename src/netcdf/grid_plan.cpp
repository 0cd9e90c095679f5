#include "netcdf/grid_plan.h"

#include "grib/fields/gds_fields.h"
#include "grib/fields/octets.h"

namespace dovix {

namespace {

// Regular latitude/longitude (type 0): the column longitudes and row latitudes of the
// geometry note's section 2, by repeated addition, the last column and row as coded.
bool plan_regular_latlon(const unsigned char* gds, GridPlan& plan, std::string& why) {
  const int ni = get_u16(gds + 6);
  const int nj = get_u16(gds + 8);
  const int la1 = get_signed24(gds + 10);
  const int lo1 = get_signed24(gds + 13);
  const int flags = gds[16];
  const int la2 = get_signed24(gds + 17);
  const int lo2 = get_signed24(gds + 20);
  const int dj = get_u16(gds + 25);
  const int scan = gds[27];
  if (ni == 0 || nj == 0 || ni == 65535) {
    why = "grid type 0 of " + std::to_string(ni) + " x " + std::to_string(nj) + " points";
    return false;
  }
  const bool i_negative = scan & 0x80;
  const bool j_positive = scan & 0x40;
  if (nj > 1 && ((!j_positive && la1 < la2) || (j_positive && la1 > la2))) {
    why = "grid type 0 whose rows run against the scanning mode";
    return false;
  }
  plan.shape = GridShape::rows;
  plan.grid_type = "regular_ll";
  plan.nx = ni;
  plan.ny = nj;
  plan.columns_first = scan & 0x20;
  plan.longitudes.resize(ni);
  if (ni == 1) {
    plan.longitudes[0] = lo1 / 1000.0;
  } else {
    double span = i_negative ? (lo1 > lo2 ? lo1 - lo2 : lo1 - lo2 + 360000)
                             : (lo2 > lo1 ? lo2 - lo1 : lo2 - lo1 + 360000);
    double step = span / 1000.0 / (ni - 1);
    if (i_negative) step = -step;
    double lon = lo1 / 1000.0;
    if (!i_negative && lon + (ni - 2) * step > 360) lon -= 360;
    for (int c = 0; c < ni - 1; ++c) {
      plan.longitudes[c] = lon;
      lon += step;
    }
    plan.longitudes[ni - 1] = lo2 / 1000.0;
  }
  plan.latitudes.resize(nj);
  if (nj == 1) {
    plan.latitudes[0] = la1 / 1000.0;
  } else {
    const int sign_la = la1 < la2 ? la2 - la1 : la1 - la2;
    double step = (flags & 0x80) && dj != 65535 ? dj / 1000.0 : sign_la / 1000.0 / (nj - 1);
    if (!j_positive) step = -step;
    double lat = la1 / 1000.0;
    for (int r = 0; r < nj - 1; ++r) {
      plan.latitudes[r] = lat;
      lat += step;
    }
    plan.latitudes[nj - 1] = la2 / 1000.0;
  }
  return true;
}

}  // namespace

bool plan_grid(const RecordSections& sections, GridPlan& plan, std::string& why) {
  plan = GridPlan{};
  if (!sections.gds) {
    why = "a record without a GDS";
    return false;
  }
  const unsigned char* gds = sections.gds;
  const int type = gds_grid_type(gds);
  if (sections.gds_length < 32) {
    why = "a GDS of " + std::to_string(sections.gds_length) + " octets";
    return false;
  }
  if (type == grid_latlon) return plan_regular_latlon(gds, plan, why);
  why = "grid type " + std::to_string(type);
  return false;
}

}  // namespace dovix
