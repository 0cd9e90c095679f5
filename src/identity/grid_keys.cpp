#include <algorithm>
#include <optional>

#include "decode/bitmap/bitmap.h"
#include "decode/grid/grid_points.h"
#include "decode/numbers/ibm2flt.h"
#include "decode/packing/coded_values.h"
#include "grib/fields/bds_fields.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/pds_fields.h"
#include "grib/fields/pl_list.h"
#include "identity/key_groups.h"
#include "identity/tables/identity_tables.h"

namespace dovix {

namespace {

constexpr int all_ones16 = 0xFFFF;

bool is_harmonics(int type) {
  return type == 50 || type == 60 || type == 70 || type == 80;
}

const tables::CatalogueGrid* catalogue_grid(const RecordSections& sections) {
  const int number = pds_grid_id(sections.pds);
  for (const tables::CatalogueGrid& grid : tables::catalogue_grids) {
    if (grid.number == number) return &grid;
  }
  return nullptr;
}

// GDS octet p where a PL list would start, and whether the GDS holds one of Nj rows.
bool pl_present(const RecordSections& sections) {
  const unsigned char* gds = sections.gds;
  const int location = gds_pv_pl_location(gds);
  const std::int64_t p =
      (location == 0 || location == 255 ? 33 : location) + 4 * gds_vertical_coordinates(gds);
  const std::int64_t length = sections.gds_length;
  return length > p - 1 && length >= p - 1 + 2 * std::int64_t{gds_ny(gds)};
}

const char* grid_type_name(const RecordSections& sections) {
  if (!sections.gds) return catalogue_grid(sections) ? "regular_ll" : "unknown";
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  const bool sh = bds_spherical_harmonics(sections.bds);
  if (pl_present(sections)) {
    const bool ni_varies = gds_nx(gds) == all_ones16;
    if (t == 0 && !sh && ni_varies) return "reduced_ll";
    if (!sh && ni_varies && get_u16(gds + 23) == all_ones16 && !(gds[16] & 0x80)) {
      switch (t) {
        case 4:
          return "reduced_gg";
        case 14:
          return "reduced_rotated_gg";
        case 24:
          return "reduced_stretched_gg";
        case 34:
          return "reduced_stretched_rotated_gg";
        default:
          break;
      }
    }
    return "unknown_PLPresent";
  }
  if (sh) {
    switch (t) {
      case 50:
        return "sh";
      case 60:
        return "rotated_sh";
      case 70:
        return "stretched_sh";
      case 80:
        return "stretched_rotated_sh";
      default:
        return "unknown";
    }
  }
  switch (t) {
    case 0:
      return "regular_ll";
    case 1:
      return "mercator";
    case 3:
      return "lambert";
    case 4:
      return "regular_gg";
    case 5:
      return "polar_stereographic";
    case 6:
      return "UTM";
    case 7:
      return "simple_polyconic";
    case 8:
      return "albers";
    case 10:
      return "rotated_ll";
    case 14:
      return "rotated_gg";
    case 20:
      return "stretched_ll";
    case 24:
      return "stretched_gg";
    case 30:
      return "stretched_rotated_ll";
    case 34:
      return "stretched_rotated_gg";
    case 90:
      return "space_view";
    default:
      return "unknown";
  }
}

double degrees(int millidegrees) {
  return millidegrees / 1000.0;
}

// ecCodes' increment from the corner points when the GDS gives none; nullopt when n < 2.
std::optional<double> increment_from_corners(double first, double last, std::int64_t n,
                                             bool positive, bool wrap_first) {
  if (n < 2) return std::nullopt;
  if (wrap_first && last < first && positive) last += 360;
  const auto steps = static_cast<double>(n - 1);
  if (positive) return last > first ? (last - first) / steps : (last + 360 - first) / steps;
  return first > last ? (first - last) / steps : (first + 360 - last) / steps;
}

std::int64_t harmonic_points(std::int64_t j, std::int64_t k, std::int64_t m) {
  if (k == j + m) return 2 * j * m;
  if (j == k && k > m) return m * (2 * j - m);
  return (j + 1) * (j + 2);
}

void add_scanning(RecordKeys& keys, const unsigned char* gds) {
  const int scan = gds_scanning_mode(gds);
  keys.add_integer("iScansNegatively", (scan & 0x80) ? 1 : 0);
  keys.add_integer("jScansPositively", (scan & 0x40) ? 1 : 0);
  keys.add_integer("jPointsAreConsecutive", (scan & 0x20) ? 1 : 0);
}

void add_first_point(RecordKeys& keys, const unsigned char* gds) {
  keys.add_real("latitudeOfFirstGridPointInDegrees", degrees(gds_first_latitude(gds)));
  keys.add_real("longitudeOfFirstGridPointInDegrees", degrees(gds_first_longitude(gds)));
}

void add_last_point(RecordKeys& keys, const unsigned char* gds) {
  keys.add_real("latitudeOfLastGridPointInDegrees", degrees(gds_last_latitude(gds)));
  keys.add_real("longitudeOfLastGridPointInDegrees", degrees(gds_last_longitude(gds)));
}

void add_optional_count(RecordKeys& keys, std::string_view name, int value) {
  if (value == all_ones16) {
    keys.add_missing(name);
  } else {
    keys.add_integer(name, value);
  }
}

void add_rotation(RecordKeys& keys, const RecordSections& sections) {
  const unsigned char* gds = sections.gds;
  if (!gds_rotated(gds_grid_type(gds)) || sections.gds_length < 42) return;
  keys.add_real("latitudeOfSouthernPoleInDegrees",
                degrees(gds_pole_latitude(gds, gds_rotation_octet)));
  keys.add_real("longitudeOfSouthernPoleInDegrees",
                degrees(gds_pole_longitude(gds, gds_rotation_octet)));
  keys.add_real("angleOfRotationInDegrees",
                static_cast<double>(ibm2flt(gds_pole_number(gds, gds_rotation_octet))));
}

void add_latlon_or_gaussian(RecordKeys& keys, const RecordSections& sections, std::int64_t points) {
  const unsigned char* gds = sections.gds;
  const bool gaussian = gds_gaussian_layout(gds_grid_type(gds));
  add_optional_count(keys, "Ni", gds_nx(gds));
  if (gaussian) {
    keys.add_integer("Nj", get_signed16(gds + 8));
  } else {
    add_optional_count(keys, "Nj", gds_ny(gds));
  }
  keys.add_integer("numberOfPoints", points);
  add_first_point(keys, gds);
  add_last_point(keys, gds);
  const int di = get_u16(gds + 23);
  if (gaussian) {
    if (di == all_ones16) {
      keys.add_missing("iDirectionIncrementInDegrees");
    } else {
      keys.add_real("iDirectionIncrementInDegrees", di / 1000.0);
    }
    keys.add_integer("N", gds_latitude_circles(gds));
  } else if (gds[16] & 0x80) {
    // Given increments are read as they stand, all ones included (ecCodes' 2147483.647).
    auto given = [](int octets) { return octets == all_ones16 ? 2147483.647 : octets / 1000.0; };
    keys.add_real("iDirectionIncrementInDegrees", given(di));
    keys.add_real("jDirectionIncrementInDegrees", given(get_u16(gds + 25)));
  } else {
    const int scan = gds_scanning_mode(gds);
    if (gds_nx(gds) == all_ones16) {
      keys.add_missing("iDirectionIncrementInDegrees");
    } else if (const auto di_computed = increment_from_corners(degrees(gds_first_longitude(gds)),
                                                               degrees(gds_last_longitude(gds)),
                                                               gds_nx(gds), !(scan & 0x80), true)) {
      keys.add_real("iDirectionIncrementInDegrees", *di_computed);
    }
    if (gds_ny(gds) == all_ones16) {
      keys.add_missing("jDirectionIncrementInDegrees");
    } else if (const auto dj_computed = increment_from_corners(
                   degrees(gds_first_latitude(gds)), degrees(gds_last_latitude(gds)), gds_ny(gds),
                   (scan & 0x40) != 0, false)) {
      keys.add_real("jDirectionIncrementInDegrees", *dj_computed);
    }
  }
  add_scanning(keys, gds);
  add_rotation(keys, sections);
}

void add_projection(RecordKeys& keys, const RecordSections& sections, std::int64_t points) {
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (t == grid_mercator) {
    keys.add_integer("Ni", get_signed16(gds + 6));
    keys.add_integer("Nj", get_signed16(gds + 8));
    keys.add_integer("numberOfPoints", points);
    add_first_point(keys, gds);
    add_last_point(keys, gds);
    add_scanning(keys, gds);
    keys.add_real("orientationOfTheGridInDegrees", 0);
    if (sections.gds_length >= gds_mercator_last_octet) {
      keys.add_integer("DxInMetres", gds_mercator_di(gds));
      keys.add_integer("DyInMetres", gds_mercator_dj(gds));
    }
    keys.add_real("LaDInDegrees", degrees(gds_mercator_latin(gds)));
    return;
  }
  keys.add_integer("Ni", gds_nx(gds));
  keys.add_integer("Nj", gds_ny(gds));
  keys.add_integer("numberOfPoints", points);
  add_first_point(keys, gds);
  add_scanning(keys, gds);
  const bool lambert = t == grid_lambert && sections.gds_length >= 40;
  if (lambert) {
    keys.add_real("latitudeOfSouthernPoleInDegrees", degrees(get_signed24(gds + 34)));
    keys.add_real("longitudeOfSouthernPoleInDegrees", degrees(get_signed24(gds + 37)));
  }
  keys.add_real("orientationOfTheGridInDegrees", degrees(gds_orientation(gds)));
  keys.add_integer("DxInMetres", get_u24(gds + 20));
  keys.add_integer("DyInMetres", get_u24(gds + 23));
  if (lambert) {
    keys.add_real("LaDInDegrees", degrees(gds_latin1(gds)));
    keys.add_real("Latin1InDegrees", degrees(gds_latin1(gds)));
    keys.add_real("Latin2InDegrees", degrees(gds_latin2(gds)));
  } else if (t == grid_polar_stereographic) {
    keys.add_real("LaDInDegrees", 60);
  }
  keys.add_integer("projectionCentreFlag", gds[26]);
}

void add_catalogue_grid(RecordKeys& keys, const tables::CatalogueGrid& grid) {
  keys.add_integer("Ni", grid.Ni);
  keys.add_integer("Nj", grid.Nj);
  keys.add_integer("numberOfPoints", grid.points);
  keys.add_real("latitudeOfFirstGridPointInDegrees", degrees(grid.first_latitude));
  keys.add_real("longitudeOfFirstGridPointInDegrees", degrees(grid.first_longitude));
  keys.add_real("latitudeOfLastGridPointInDegrees", degrees(grid.last_latitude));
  keys.add_real("longitudeOfLastGridPointInDegrees", degrees(grid.last_longitude));
  keys.add_real("iDirectionIncrementInDegrees", degrees(grid.i_increment));
  keys.add_real("jDirectionIncrementInDegrees", degrees(grid.j_increment));
  keys.add_integer("iScansNegatively", 0);
  keys.add_integer("jScansPositively", 1);
  keys.add_integer("jPointsAreConsecutive", 0);
}

// The number of data values of a Gaussian grid, which replaces a point count that
// disagrees with it; -1 when there is none to compare.
std::int64_t data_values(const RecordSections& sections) {
  if (sections.bms) {
    return bms_bit_count(sections.bms, sections.bms_length);
  }
  if (bds_bits_per_value(sections.bds) == 0) return -1;
  return coded_values(sections, -1);
}

// The 0 bits among the first `n` bits of the bitmap, from the count of its first nxny bits
// that `grid` holds and the bits between the two.
std::int64_t missing_in_first(const RecordSections& sections, const GridSize& grid,
                              std::int64_t n) {
  const unsigned char* bits = bms_bits(sections.bms);
  const std::int64_t counted = grid.nxny - grid.present;
  if (n >= grid.nxny) {
    return counted + missing_points_between(bits, grid.nxny, n, sections.record_end);
  }
  return counted - missing_points_between(bits, n, grid.nxny, sections.record_end);
}

}  // namespace

PointCounts point_counts(const RecordSections& sections, const GridSize& grid) {
  PointCounts counts;
  if (!sections.gds) {
    if (const tables::CatalogueGrid* catalogue = catalogue_grid(sections)) {
      counts.points = catalogue->points;
      counts.values = catalogue->values;
      counts.missing = catalogue->points - catalogue->values;
    }
    return counts;
  }
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (is_harmonics(t)) {
    counts.harmonics = true;
    counts.points = counts.values = harmonic_points(gds_j(gds), gds_k(gds), gds_m(gds));
    return counts;
  }
  const bool gaussian = gds_gaussian_layout(t);
  const PlList pl = gds_pl_list(gds, sections.gds_length);
  // Only a list that the GDS holds is summed, whatever its length says.
  if (pl_present(sections) && gds_quasi_regular(gds, sections.gds_length) && pl.fits &&
      (gaussian || t == grid_latlon)) {
    if (!gaussian) {
      counts.points = pl_sum(gds, pl);
    } else if (grid.quasi_regular) {
      counts.points = grid.nxny;
    } else {
      // A packing without a grid on a quasi-regular GDS: its grid size has no rows.
      counts.points = quasi_regular_points(sections, coded_values(sections).count).points;
    }
  } else {
    counts.points = std::int64_t{gds_nx(gds)} * gds_ny(gds);
  }
  if (gaussian) {
    const std::int64_t values = data_values(sections);
    if (values >= 0 && values != counts.points) counts.points = values;
  }
  counts.values = counts.points;
  if (sections.bms) {
    counts.values = counts.points - missing_in_first(sections, grid, counts.points);
    // ecCodes' numberOfMissing: the 0 bits of all the bitmap's octets less its unused bits.
    const std::int64_t all_bits = std::max<std::int64_t>(0, (sections.bms_length - 6) * 8);
    counts.missing = missing_in_first(sections, grid, all_bits) - bms_unused_bits(sections.bms);
  }
  return counts;
}

void add_grid_keys(const RecordSections& sections, const PointCounts& counts, RecordKeys& keys) {
  keys.add_text("gridType", grid_type_name(sections));
  if (!sections.gds) {
    if (const tables::CatalogueGrid* grid = catalogue_grid(sections)) {
      add_catalogue_grid(keys, *grid);
    } else {
      keys.add_integer("numberOfPoints", counts.points);
    }
    return;
  }
  const unsigned char* gds = sections.gds;
  const int t = gds_grid_type(gds);
  if (counts.harmonics) {
    keys.add_integer("Nj", 0);
    keys.add_integer("numberOfPoints", counts.points);
    keys.add_integer("J", gds_j(gds));
    keys.add_integer("K", gds_k(gds));
    keys.add_integer("M", gds_m(gds));
  } else if (gds_latlon_layout(t) || gds_gaussian_layout(t)) {
    add_latlon_or_gaussian(keys, sections, counts.points);
  } else if (t == grid_mercator || t == grid_lambert || t == grid_polar_stereographic) {
    add_projection(keys, sections, counts.points);
  } else {
    keys.add_integer("Ni", gds_nx(gds));
    keys.add_integer("Nj", gds_ny(gds));
    keys.add_integer("numberOfPoints", counts.points);
    add_scanning(keys, gds);
  }
}

}  // namespace dovix
