/*
 * Writes the lines that describe a record's projection and the poles of a rotated or stretched
 * grid. The two public functions work independently: each reads the grid type from the GDS and
 * picks the printers for it. The printers read their octets unchecked, so gds_holds is asked first
 * for the Mercator, Lambert, space view and pole lines. A record without a GDS, or of another grid
 * type, prints nothing.
 */
#include "inventory/grid_lines.h"

#include "decode/numbers/ibm2flt.h"
#include "grib/fields/gds_fields.h"
#include "inventory/degrees.h"

namespace dovix {

namespace {

// Whether GDS octets 1 to `last_octet` are all inside the GDS (and so inside the octets
// read): octets past the GDS belong to the next section and describe nothing.
bool gds_holds(const RecordSections& sections, int last_octet) {
  // Octets count from 1, so with a length of 42 octet 42 is inside and 43 is not. The second test
  // covers a GDS whose stated length runs past the end of the record. `sections.gds` must not be
  // null; both callers return before this if it is.
  return last_octet <= sections.gds_length && last_octet <= sections.record_end - sections.gds;
}

void print_mercator(std::FILE* out, const unsigned char* gds, const GridSize& grid) {
  // The size comes from the GridSize, not from the GDS, and is cast to match %lld. Di and Dj are
  // printed as the integers the accessors give, while the angles go through degrees().
  std::fprintf(out,
               "  mercator: lat  %f to %f  Latin %f\n"
               "            long %f to %f, (%lld x %lld) Di %d Dj %d scan %d\n",
               degrees(gds_first_latitude(gds)), degrees(gds_last_latitude(gds)),
               degrees(gds_mercator_latin(gds)), degrees(gds_first_longitude(gds)),
               degrees(gds_last_longitude(gds)), static_cast<long long>(grid.nx),
               static_cast<long long>(grid.ny), gds_mercator_di(gds), gds_mercator_dj(gds),
               gds_scanning_mode(gds));
}

void print_lambert(std::FILE* out, const unsigned char* gds, const GridSize& grid) {
  // Lat1 and Long1 are the first grid point; Latin1 and Latin2 are the latitudes where the cone
  // cuts the sphere.
  std::fprintf(out,
               "  lambert: Lat1 %f Long1 %f LoV %f Latin1 %f Latin2 %f\n"
               "     %s pole (%lld x %lld) Dx %d Dy %d scan %d\n",
               degrees(gds_first_latitude(gds)), degrees(gds_first_longitude(gds)),
               degrees(gds_orientation(gds)), degrees(gds_latin1(gds)), degrees(gds_latin2(gds)),
               gds_south_pole(gds) ? "south" : "north", static_cast<long long>(grid.nx),
               static_cast<long long>(grid.ny), gds_dx(gds), gds_dy(gds), gds_scanning_mode(gds));
}

// Takes no GridSize: the field holds coefficients up to the truncation J, K, M, not rows and
// columns.
void print_spherical_harmonics(std::FILE* out, const unsigned char* gds) {
  std::fprintf(out, "  spherical harmonics: J %d K %d M %d type %d mode %d\n", gds_j(gds),
               gds_k(gds), gds_m(gds), gds_representation_type(gds), gds_representation_mode(gds));
}

void print_space_view(std::FILE* out, const unsigned char* gds, const GridSize& grid) {
  // Only the first three values are angles in millidegrees; the others must not go through
  // degrees().
  std::fprintf(out,
               "  space view: Lap %f Lop %f Orient %f Nr %d\n"
               "     (%lld x %lld) dx %d dy %d Xp %d Yp %d Xo %d Yo %d scan %d\n",
               degrees(gds_first_latitude(gds)), degrees(gds_first_longitude(gds)),
               degrees(gds_space_view_orientation(gds)), gds_space_view_nr(gds),
               static_cast<long long>(grid.nx), static_cast<long long>(grid.ny),
               gds_space_view_dx(gds), gds_space_view_dy(gds), gds_space_view_xp(gds),
               gds_space_view_yp(gds), gds_space_view_xo(gds), gds_space_view_yo(gds),
               gds_scanning_mode(gds));
}

// The south pole of the rotated frame and the angle of rotation (degrees) about it.
void print_rotation(std::FILE* out, const unsigned char* gds) {
  const int at = gds_rotation_octet;
  // The angle is stored as an IBM hexadecimal float, as GRIB1 stores its real numbers, so ibm2flt
  // has to convert it; its bits read as an IEEE float would give another number.
  std::fprintf(out, "  rotated: south pole lat %f long %f angle %f\n",
               degrees(gds_pole_latitude(gds, at)), degrees(gds_pole_longitude(gds, at)),
               ibm2flt(gds_pole_number(gds, at)));
}

// The pole of stretching and the stretching factor.
void print_stretching(std::FILE* out, const unsigned char* gds, int at) {
  // `at` is passed in because the place of this block depends on the grid type, while the rotation
  // has a fixed octet.
  std::fprintf(out, "  stretched: pole lat %f long %f factor %g\n",
               degrees(gds_pole_latitude(gds, at)), degrees(gds_pole_longitude(gds, at)),
               ibm2flt(gds_pole_number(gds, at)));
}

}  // namespace

void print_projection_lines(std::FILE* out, const RecordSections& sections, const GridSize& grid) {
  const unsigned char* gds = sections.gds;
  if (!gds) return;
  const int type = gds_grid_type(gds);
  // A GDS too short for its type fails here, matches no later branch and prints no line, rather
  // than one with numbers from the next section.
  if (type == grid_mercator && gds_holds(sections, gds_mercator_last_octet)) {
    print_mercator(out, gds, grid);
  } else if (type == grid_lambert && gds_holds(sections, gds_lambert_last_octet)) {
    print_lambert(out, gds, grid);
  } else if (type == grid_spherical_harmonics) {
    print_spherical_harmonics(out, gds);
  } else if (type == grid_space_view && gds_holds(sections, gds_space_view_last_octet)) {
    print_space_view(out, gds, grid);
  }
}

void print_pole_lines(std::FILE* out, const RecordSections& sections) {
  const unsigned char* gds = sections.gds;
  if (!gds) return;
  const int type = gds_grid_type(gds);
  // The last octet of a block is its start plus its size less one: 10 octets from octet 33 end at
  // 42.
  if (gds_rotated(type) && gds_holds(sections, gds_rotation_octet + gds_pole_block_octets - 1)) {
    print_rotation(out, gds);
  }
  const int stretching = gds_stretching_octet(type);
  // Not an else: a grid both rotated and stretched prints two lines, the rotation first.
  // `stretching` is worked out for every type but used only once gds_stretched has confirmed the
  // type, so that test stays first.
  if (gds_stretched(type) && gds_holds(sections, stretching + gds_pole_block_octets - 1)) {
    print_stretching(out, gds, stretching);
  }
}

}  // namespace dovix
