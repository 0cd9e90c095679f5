// Coordinates of the worked examples of the geometry notes (GDS values of real and generated
// files, as ecCodes prints them to 3 decimals, or exact where the rule gives them), and of
// PROJ where ecCodes is wrong; the refusals and bad GDS values; the nearest point.

#include "geometry/grid_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decode/grid/gaussian_latitudes.h"
#include "geometry/grid_area.h"
#include "geometry/nearest_point.h"
#include "geometry/pole_rotation.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

// GDS octets 1-28 common to every grid-point type; the rest zero.
Octets gds_of(int type, int length, int nx, int ny, int lat1, int lon1, int flags, int scan) {
  Octets g(static_cast<std::size_t>(length), 0);
  put_u24(g, 1, static_cast<unsigned>(length));
  put_u8(g, 5, 255);
  put_u8(g, 6, static_cast<unsigned>(type));
  put_u16(g, 7, static_cast<unsigned>(nx));
  put_u16(g, 9, static_cast<unsigned>(ny));
  put_signed24(g, 11, lat1);
  put_signed24(g, 14, lon1);
  put_u8(g, 17, static_cast<unsigned>(flags));
  put_u8(g, 28, static_cast<unsigned>(scan));
  return g;
}

Octets latlon(int nx, int ny, int lat1, int lon1, int lat2, int lon2, int di, int dj, int scan,
              int flags = 0x80) {
  Octets g = gds_of(0, 32, nx, ny, lat1, lon1, flags, scan);
  put_signed24(g, 18, lat2);
  put_signed24(g, 21, lon2);
  put_u16(g, 24, static_cast<unsigned>(di));
  put_u16(g, 26, static_cast<unsigned>(dj));
  return g;
}

Octets gaussian(int nx, int ny, int n, int lat1, int lon1, int lat2, int lon2, int scan = 0) {
  Octets g = latlon(nx, ny, lat1, lon1, lat2, lon2, 0, n, scan);
  put_u8(g, 6, 4);
  return g;
}

// Nj rows of the PL list after octet 32 (or after the rotation block when `at` is 43).
Octets with_pl(Octets g, const std::vector<unsigned>& pl, int at = 33) {
  put_u16(g, 7, 65535);
  put_u16(g, 9, static_cast<unsigned>(pl.size()));
  put_u8(g, 5, static_cast<unsigned>(at));
  g.resize(static_cast<std::size_t>(at - 1));
  for (std::size_t k = 0; k < pl.size(); ++k) put_u16(g, at + 2 * static_cast<int>(k), pl[k]);
  put_u24(g, 1, static_cast<unsigned>(g.size()));
  return g;
}

int get_u16_of(const Octets& g, int octet) {
  return g[static_cast<std::size_t>(octet - 1)] << 8 | g[static_cast<std::size_t>(octet)];
}

Octets rotated(Octets g, int pole_lat, int pole_lon, double angle = 0) {
  put_u8(g, 6, g[5] == 0 ? 10 : 14);
  g.resize(std::max<std::size_t>(g.size(), 42));
  put_signed24(g, 33, pole_lat);
  put_signed24(g, 36, pole_lon);
  const auto ibm = ibm_octets(angle);
  for (int k = 0; k < 4; ++k)
    g[static_cast<std::size_t>(38 + k)] = ibm[static_cast<std::size_t>(k)];
  put_u24(g, 1, static_cast<unsigned>(g.size()));
  return g;
}

Octets polar(int nx, int ny, int lat1, int lon1, int lov, int d, bool south, int flags = 0x08) {
  Octets g = gds_of(5, 32, nx, ny, lat1, lon1, flags, 0x40);
  put_signed24(g, 18, lov);
  put_u24(g, 21, static_cast<unsigned>(d));
  put_u24(g, 24, static_cast<unsigned>(d));
  put_u8(g, 27, south ? 0x80 : 0);
  return g;
}

Octets lambert(int nx, int ny, int lat1, int lon1, int lov, int d, int latin1, int latin2,
               int flags = 0x08, int scan = 0x40) {
  Octets g = gds_of(3, 42, nx, ny, lat1, lon1, flags, scan);
  put_signed24(g, 18, lov);
  put_u24(g, 21, static_cast<unsigned>(d));
  put_u24(g, 24, static_cast<unsigned>(d));
  put_signed24(g, 29, latin1);
  put_signed24(g, 32, latin2);
  put_signed24(g, 35, -90000);
  return g;
}

Octets mercator(int nx, int ny, int lat1, int lon1, int latin, int di, int dj) {
  Octets g = gds_of(1, 42, nx, ny, lat1, lon1, 0x08, 0x40);
  put_signed24(g, 24, latin);
  put_u24(g, 29, static_cast<unsigned>(di));
  put_u24(g, 32, static_cast<unsigned>(dj));
  return g;
}

Octets space_view(int n, int nr, int scan = 0) {
  Octets g = gds_of(90, 44, n, n, 0, 0, 0, scan);
  put_u24(g, 18, static_cast<unsigned>(n));
  put_u24(g, 21, static_cast<unsigned>(n));
  put_u16(g, 24, static_cast<unsigned>(n / 2));
  put_u16(g, 26, static_cast<unsigned>(n / 2));
  put_u24(g, 32, static_cast<unsigned>(nr));
  return g;
}

GeometryOutcome geometry_of(const Octets& g, std::int64_t values) {
  return grid_geometry(g.data(), static_cast<std::int64_t>(g.size()), values);
}

struct Point {
  std::int64_t index;  // -1: the last point
  double lat;
  double lon;
};

struct Example {
  const char* name;
  Octets gds;
  std::int64_t values;
  double tolerance;  // 6e-4 for ecCodes' 3 decimals
  std::vector<Point> points;
};

constexpr double printed = 6e-4;
constexpr double exact = 1e-9;
const double g48 = 88.572168514007;

TEST(GridGeometry, WorkedExamplesGiveTheirPoints) {
  const std::vector<unsigned> octahedral_subarea = [] {
    std::vector<unsigned> pl;
    for (unsigned k = 0; k < 73; ++k) pl.push_back(24 + 4 * k);
    return pl;
  }();
  const std::vector<Example> examples = {
      {"regular 5 degrees",
       latlon(72, 37, 90000, 0, -90000, 355000, 5000, 5000, 0),
       72 * 37,
       exact,
       {{0, 90, 0}, {1, 90, 5}, {72, 85, 0}, {-1, -90, 355}}},
      {"signed corners",
       latlon(281, 169, 72000, -25000, 30000, 45000, 250, 250, 0),
       281 * 169,
       exact,
       {{0, 72, -25}, {1, 72, -24.75}, {-1, 30, 45}}},
      {"scan 0x40",
       latlon(72, 37, -90000, 0, 90000, 355000, 5000, 5000, 0x40),
       72 * 37,
       exact,
       {{0, -90, 0}, {1, -90, 5}, {-1, 90, 355}}},
      {"scan 0x80",
       latlon(72, 37, 90000, 355000, -90000, 0, 5000, 5000, 0x80),
       72 * 37,
       exact,
       {{0, 90, 355}, {1, 90, 350}, {-1, -90, 0}}},
      {"scan 0x20",
       latlon(72, 37, 90000, 0, -90000, 355000, 5000, 5000, 0x20),
       72 * 37,
       exact,
       {{0, 90, 0}, {1, 85, 0}, {2, 80, 0}, {37, 90, 5}, {-1, -90, 355}}},
      {"no increments, last meridian repeated",
       latlon(73, 37, 90000, 0, -90000, 360000, 65535, 65535, 0, 0),
       73 * 37,
       exact,
       {{1, 90, 5}, {-1, -90, 360}}},
      {"no increments, steps from the rounded Lo2",
       latlon(640, 481, -90000, 0, 90000, 359438, 65535, 65535, 0x40, 0),
       640 * 481,
       exact,
       {{1, -90, 359.438 / 639}, {640, -89.625, 0}, {-1, 90, 359.438}}},
      {"Lo2 west of Lo1: the last column as coded",
       latlon(101, 1, 0, 150000, 0, -110000, 1000, 1000, 0),
       101,
       exact,
       {{0, 0, 150}, {99, 0, 249}, {100, 0, -110}}},
      {"crossing 0 from 350",
       latlon(21, 1, 0, 350000, 0, 10000, 1000, 1000, 0),
       21,
       exact,
       {{0, 0, -10}, {20, 0, 10}}},
      {"Gaussian N48",
       gaussian(192, 96, 48, 88572, 0, -88572, 358125),
       192 * 96,
       1e-11,
       {{0, g48, 0},
        {1, g48, 1.875},
        {192, 86.722530954668, 0},
        {47 * 192, 0.932629967838, 0},
        {-1, -g48, 358.125}}},
      // Lo2 360 less the step of the longest row (12 points): whole rows.
      {"reduced Gaussian N2, global",
       with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 330000), {8, 12, 12, 8}),
       40,
       1e-5,
       // The Gauss-Legendre nodes of degree 4 (numpy's leggauss), as arcsines.
       {{0, 59.444408, 0}, {1, 59.444408, 45}, {9, 19.875719, 30}, {-1, -59.444408, 315}}},
      // Lo2 1 millidegree short of 330 (360 less the longest row's step) keeps the rows
      // whole, from La1: 8 points every 45 degrees, then 12 every 30.
      {"reduced Gaussian N2, a band of whole rows",
       with_pl(gaussian(0, 0, 2, 59444, 0, 19876, 329999), {8, 12}),
       20,
       1e-5,
       {{7, 59.444408, 315}, {8, 19.875719, 0}, {-1, 19.875719, 330}}},
      {"reduced N1280 sub-area: a row holds its points inside Lo1-Lo2",
       with_pl(gaussian(0, 0, 1280, 89877, 36233, 84815, 46185), octahedral_subarea),
       340,
       printed,
       {{0, 89.876, 45}, {1, 89.806, 38.571}, {2, 89.736, 45}, {-1, 84.815, 46.154}}},
      {"rotated DMI",
       rotated(latlon(496, 372, -1027, -13675, 17523, 11075, 50, 50, 0x40), -40000, 10000),
       496 * 372,
       1e-7,
       {{0, 47.11223787, -10.32371548}}},
      {"rotated DMI, last point",
       rotated(latlon(496, 372, -1027, -13675, 17523, 11075, 50, 50, 0x40), -40000, 10000),
       496 * 372,
       printed,
       {{1, 47.126, -10.253}, {-1, 65.565, 36.284}}},
      {"rotated reduced N32 sub-area, unrotated",
       with_pl(rotated(gaussian(0, 0, 32, 26511, 0, -12558, 39375), -22000, -40000),
               std::vector<unsigned>(15, 128), 43),
       225,
       printed,
       {{0, 85.489, 140}}},
      {"polar stereographic north (CMC 60 km)",
       polar(135, 95, 27203, -135213, 249000, 60000, false, 0x88),
       135 * 95,
       printed,
       {{0, 27.203, 224.787}, {1, 27.375, 225.221}, {2, 27.544, 225.657}, {-1, 43.064, 328.113}}},
      {"polar stereographic south (NCAR D2), the WMO reading",
       polar(330, 312, -51040, 49826, 180000, 19182, true),
       330 * 312,
       printed,
       {{0, -51.040, 49.826}, {1, -51.166, 49.657}, {-1, -48.564, 223.605}}},
      {"Lambert tangent",
       lambert(475, 475, 48379, -5002, 3000, 2500, 54000, 54000),
       475 * 475,
       printed,
       {{0, 48.379, 354.998}, {1, 48.382, 355.031}, {-1, 58.938, 13.336}}},
      {"Lambert tangent (grid 211)",
       lambert(93, 65, 12190, -133459, -95000, 81271, 25000, 25000),
       93 * 65,
       printed,
       {{0, 12.190, 226.541}, {1, 12.388, 227.243}, {-1, 57.300, 310.686}}},
      // Scanning mode 0 (bit 0x40 clear: rows in the -y direction): the first point is
      // La1/Lo1 and each row one Dy south of the one before on the plane, as grid 211 from
      // its north-west corner. PROJ: +proj=lcc +lat_1=25 +lat_2=25 +lat_0=25 +lon_0=-95
      // +R=6367470, (x1, y1) of La1/Lo1, then (x1 + Dx, y1), (x1, y1 - Dy) and the last
      // point (x1 + 92 Dx, y1 - 64 Dy). (ecCodes 2.28 and cdo run such rows northwards.)
      {"Lambert, rows from La1 southwards",
       lambert(93, 65, 54557, -152872, -95000, 81271, 25000, 25000, 0x08, 0x00),
       93 * 65,
       1e-8,
       {{0, 54.557, 207.128},
        {1, 54.813846065, 208.114383857},
        {93, 53.984544351, 207.571950256},
        {-1, 14.325654479, 294.947974575}}},
      {"Lambert secant (JMA)",
       lambert(325, 257, 10763, 107150, 140000, 20000, 60000, 30000, 0x88),
       325 * 257,
       printed,
       {{0, 10.763, 107.150}, {1, 10.826, 107.297}, {2, 10.888, 107.445}, {-1, 57.369, 184.531}}},
      // PROJ: +proj=lcc +lat_1=60 +lat_2=30 +lat_0=60 +lon_0=140 +a=6378160 +b=6356775.
      {"Lambert secant on the oblate Earth",
       lambert(325, 257, 10763, 107150, 140000, 20000, 60000, 30000, 0xC8),
       325 * 257,
       1e-8,
       {{0, 10.763, 107.150}, {-1, 57.496882132, 184.393527578}}},
      // PROJ: +proj=lcc +lat_1=-60 +lat_2=-30 +lat_0=-60 +lon_0=140 +R=6367470 (ecCodes 2.28
      // misplaces southern cones).
      {"Lambert secant, southern cone",
       lambert(325, 257, -57369, 107150, 140000, 20000, -60000, -30000),
       325 * 257,
       1e-8,
       {{0, -57.369, 107.150},
        {1, -57.441330631, 107.460348997},
        {-1, -6.535242023, 176.146272322}}},
      {"Mercator, latitudes by Dj",
       mercator(120, 81, -20000, 100000, 20000, 88000, 75000),
       120 * 81,
       printed,
       {{0, -20, 100}, {1, -20, 100.843}, {-1, 34.697, 200.277}}},
      {"Mercator (FNMOC 45 km)",
       mercator(61, 61, 21032, -133036, 22500, 45000, 45000),
       61 * 61,
       printed,
       {{0, 21.032, 226.964}, {1, 21.032, 227.402}, {-1, 43.073, 253.261}}},
      {"quasi-regular lat/lon rows from La1 towards La2",
       with_pl(latlon(0, 0, -90000, -30000, -88750, 60000, 65535, 1250, 0x40), {2, 3}),
       5,
       exact,
       {{0, -90, -30}, {1, -90, 60}, {2, -88.75, -30}, {3, -88.75, 15}, {4, -88.75, 60}}},
      // PROJ: +proj=geos +h=(6.6107 - 1) R +lon_0=0 +R=6367470 +sweep=y.
      {"space view",
       space_view(200, 6610700),
       200 * 200,
       1e-8,
       {{100 * 200 + 100, 0, 0}, {60 * 200 + 150, 20.660791196, 28.055480918}}},
  };
  for (const Example& e : examples) {
    SCOPED_TRACE(e.name);
    const GeometryOutcome g = geometry_of(e.gds, e.values);
    ASSERT_EQ(g.fault, GeometryFault::none) << g.what;
    ASSERT_EQ(g.geometry.points, e.values);
    for (const Point& p : e.points) {
      const std::int64_t n = p.index < 0 ? e.values - 1 : p.index;
      double lat = 0;
      double lon = 0;
      point_coordinates(g.geometry, n, 1, &lat, &lon);
      EXPECT_NEAR(lat, p.lat, e.tolerance) << "point " << n;
      EXPECT_NEAR(lon, p.lon, e.tolerance) << "point " << n;
    }
    // Every point but a space view's off-disk ones has finite coordinates, and a piece
    // gives what single points give.
    std::vector<double> lat(static_cast<std::size_t>(e.values));
    std::vector<double> lon(lat.size());
    point_coordinates(g.geometry, 0, e.values, lat.data(), lon.data());
    for (std::size_t k = 0; k < lat.size(); ++k) {
      if (e.gds[5] != 90) {
        ASSERT_TRUE(std::isfinite(lat[k]) && std::isfinite(lon[k])) << k;
      }
    }
    const std::int64_t middle = e.values / 2 + 1;
    double one_lat = 0;
    double one_lon = 0;
    point_coordinates(g.geometry, middle, 1, &one_lat, &one_lon);
    EXPECT_EQ(one_lat, lat[static_cast<std::size_t>(middle)]);
    EXPECT_EQ(one_lon, lon[static_cast<std::size_t>(middle)]);
  }
}

TEST(GridGeometry, SpaceViewPointsOffTheDiskHaveNoCoordinates) {
  const GeometryOutcome g = geometry_of(space_view(200, 6610700), 200 * 200);
  ASSERT_EQ(g.fault, GeometryFault::none);
  double lat = 0;
  double lon = 0;
  point_coordinates(g.geometry, 0, 1, &lat, &lon);  // the image's corner
  EXPECT_TRUE(std::isnan(lat) && std::isnan(lon));
  // The disk's edge along the equator: 100 grid lengths span half the apparent diameter.
  point_coordinates(g.geometry, 100 * 200 + 1, 1, &lat, &lon);
  EXPECT_TRUE(std::isfinite(lat));
}

TEST(GaussianLatitudes, RootsOfTheLegendrePolynomial) {
  struct Case {
    int n;
    std::size_t index;
    double latitude;
  };
  // Gauss-Legendre nodes (numpy's leggauss, N = 1, 2) and ecCodes' values (N = 32, 48, 1280).
  const Case cases[] = {
      {1, 0, 35.264389682754654},  // asin(1 / sqrt 3)
      {2, 0, 59.444408289167},    {2, 1, 19.875719147441},  {32, 0, 87.863798839233},
      {48, 0, 88.572168514007},   {48, 1, 86.722530954668}, {48, 47, 0.932629967838},
      {1280, 0, 89.946187715666},
  };
  for (const Case& c : cases) {
    const std::vector<double> g = compute_gaussian_latitudes(c.n);
    ASSERT_EQ(g.size(), static_cast<std::size_t>(2 * c.n));
    EXPECT_NEAR(g[c.index], c.latitude, 1e-9) << "N " << c.n;
    for (std::size_t k = 0; k < g.size(); ++k) EXPECT_EQ(g[k], -g[g.size() - 1 - k]);
  }
  EXPECT_EQ(gaussian_latitudes(48).get(), gaussian_latitudes(48).get());  // computed once
  // Near the poles of a large N the Newton steps reach the rounding noise before 1e-12;
  // the root is still ecCodes' (N = 30000: 89.997703579961495, 89.994728757600782).
  EXPECT_NEAR(gaussian_latitude(30000, 0), 89.997703579961495, 1e-9);
  EXPECT_NEAR(gaussian_latitude(30000, 1), 89.994728757600782, 1e-9);
  EXPECT_NEAR(gaussian_latitude(30000, 59999), -89.997703579961495, 1e-9);
  // Past the table's N the rows are computed one at a time, the same values; the index of
  // a latitude is found from its neighbourhood.
  for (const int n : {48, 5000}) {
    const std::vector<double> g = compute_gaussian_latitudes(n);
    for (const std::int64_t k : {std::int64_t{0}, std::int64_t{1}, std::int64_t{n - 1},
                                 std::int64_t{n}, std::int64_t{2 * n - 1}}) {
      EXPECT_EQ(gaussian_latitude(n, k), g[static_cast<std::size_t>(k)]) << n << " " << k;
      EXPECT_EQ(gaussian_index(n, std::round(g[static_cast<std::size_t>(k)] * 1000) / 1000), k);
    }
    EXPECT_EQ(gaussian_index(n, 89.99), -1);
    // A run of rows across the equator, either way.
    for (const bool northwards : {false, true}) {
      std::vector<double> run(20);
      const std::int64_t first = northwards ? n + 9 : n - 10;
      gaussian_latitude_run(n, first, 20, northwards, run.data());
      for (std::int64_t r = 0; r < 20; ++r) {
        EXPECT_EQ(run[static_cast<std::size_t>(r)],
                  g[static_cast<std::size_t>(northwards ? first - r : first + r)]);
      }
    }
  }
}

TEST(PoleRotation, TheRotatedOriginLandsOnThePoleOpposite) {
  const PoleRotation dmi{-40, 10};
  double lat = 0;
  double lon = 0;
  unrotate(dmi, 0, 0, lat, lon);
  EXPECT_NEAR(lat, 50, 1e-12);
  EXPECT_NEAR(lon, 10, 1e-12);
  double back_lat = 0;
  double back_lon = 0;
  unrotate(dmi, 12.5, -33, lat, lon);
  rotate(dmi, lat, lon, back_lat, back_lon);
  EXPECT_NEAR(back_lat, 12.5, 1e-12);
  EXPECT_NEAR(back_lon, -33, 1e-12);
}

TEST(GridGeometry, RefusedAndBadGridsSayWhy) {
  struct Case {
    const char* name;
    Octets gds;
    std::int64_t values;
    GeometryFault fault;
    const char* what;
  };
  Octets spherical(32, 0);
  put_u24(spherical, 1, 32);
  put_u8(spherical, 6, 50);
  Octets stretched = latlon(4, 4, 0, 0, 3000, 3000, 1000, 1000, 0x40);
  put_u8(stretched, 6, 20);
  Octets oblique = lambert(4, 4, 40000, 0, 0, 1000, 40000, 40000);
  put_u8(oblique, 6, 13);
  Octets bipolar = lambert(4, 4, 40000, 0, 0, 1000, 40000, 40000);
  put_u8(bipolar, 27, 0x40);
  Octets type7 = latlon(4, 4, 0, 0, 3000, 3000, 1000, 1000, 0x40);
  put_u8(type7, 6, 7);
  Octets short_lambert = lambert(4, 4, 40000, 0, 0, 1000, 40000, 40000);
  short_lambert.resize(32);
  put_u24(short_lambert, 1, 32);
  const Octets ll = latlon(4, 4, 3000, 0, 0, 3000, 1000, 1000, 0);
  const Case cases[] = {
      {"spherical harmonics", spherical, 0, GeometryFault::no_coordinates, "spherical harmonics"},
      {"stretched", stretched, 16, GeometryFault::no_coordinates, "a stretched grid"},
      {"oblique Lambert", oblique, 16, GeometryFault::no_coordinates,
       "an oblique Lambert conformal grid"},
      {"bipolar Lambert", bipolar, 16, GeometryFault::no_coordinates,
       "a bipolar Lambert conformal grid"},
      {"angle of rotation", rotated(ll, -40000, 10000, 15.0), 16, GeometryFault::no_coordinates,
       "a rotated grid with an angle of rotation"},
      {"oblate polar stereographic", polar(4, 4, 60000, 0, 0, 1000, false, 0x48), 16,
       GeometryFault::no_coordinates, "a polar stereographic grid on the oblate Earth"},
      {"unknown type", type7, 16, GeometryFault::no_coordinates, "grid type 7"},
      {"orthographic space view", space_view(10, 0xFFFFFF), 100, GeometryFault::no_coordinates,
       "an orthographic space view"},
      {"nx 0", latlon(0, 4, 3000, 0, 0, 3000, 1000, 1000, 0), 0, GeometryFault::bad_grid,
       "nx or ny is 0"},
      {"ny 0 (projection)", polar(4, 0, 60000, 0, 0, 1000, false), 0, GeometryFault::bad_grid,
       "nx or ny is 0"},
      {"La1 beyond 90", latlon(4, 4, 91000, 0, 88000, 3000, 1000, 1000, 0), 16,
       GeometryFault::bad_grid, "La1 is beyond 90 degrees"},
      {"rows against the scan", latlon(4, 4, 0, 0, 3000, 3000, 1000, 1000, 0), 16,
       GeometryFault::bad_grid, "La1 and La2 run against the scanning mode"},
      {"Dj 0", latlon(4, 4, 3000, 0, 0, 3000, 1000, 0, 0), 16, GeometryFault::bad_grid, "Dj is 0"},
      {"Gaussian N 0", gaussian(4, 4, 0, 88572, 0, -88572, 3000), 16, GeometryFault::bad_grid,
       "the Gaussian N is 0"},
      {"La1 no Gaussian latitude", gaussian(4, 4, 48, 88000, 0, 80000, 3000), 16,
       GeometryFault::bad_grid, "La1 is no Gaussian latitude of N 48"},
      // Dj steps the rows from 10N to 50S and 110S, the last forced to La2 (90S).
      {"rows past the pole", latlon(3, 4, 10000, 0, -90000, 2000, 1000, 60000, 0), 12,
       GeometryFault::bad_grid, "the rows run past the pole"},
      {"quasi-regular rows past the pole",
       with_pl(latlon(0, 0, 10000, 0, -90000, 2000, 65535, 60000, 0), {1, 2, 3, 2}), 8,
       GeometryFault::bad_grid, "the rows run past the pole"},
      {"Gaussian rows past the pole", gaussian(4, 4, 48, 88572, 0, 80000, 3000, 0x40), 16,
       GeometryFault::bad_grid, "the rows run past the pole"},
      {"Dx 0", polar(4, 4, 60000, 0, 0, 0, false), 16, GeometryFault::bad_grid, "Dx or Dy is 0"},
      {"Latin1 = -Latin2", lambert(4, 4, 40000, 0, 0, 1000, 30000, -30000), 16,
       GeometryFault::bad_grid, "Latin1 = -Latin2"},
      {"a cone on the equator", lambert(4, 4, 40000, 0, 0, 1000, 0, 0), 16, GeometryFault::bad_grid,
       "Latin1 = -Latin2"},
      {"Mercator Dj 0", mercator(4, 4, 0, 0, 0, 1000, 0), 16, GeometryFault::bad_grid,
       "Dx or Dy is 0"},
      {"Mercator from a pole", mercator(4, 4, 90000, 0, 0, 1000, 1000), 16, GeometryFault::bad_grid,
       "La1 is a pole"},
      {"PL list summing past the values",
       with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 315000), {8, 12, 12, 8}), 39,
       GeometryFault::bad_grid, "the rows hold 38 points for 39 values"},
      {"sub-area rows other than the values",
       with_pl(gaussian(0, 0, 1280, 89877, 36233, 84815, 46185), std::vector<unsigned>(73, 24)),
       341, GeometryFault::bad_grid, "the rows hold 73 points for 341 values"},
      {"PL list past the GDS",
       [] {
         Octets g = with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 315000), {8, 12, 12, 8});
         put_u24(g, 1, 38);
         return g;
       }(),
       40, GeometryFault::bad_grid, "the PL list runs past the GDS"},
      {"a GDS shorter than its type", short_lambert, 16, GeometryFault::bad_grid,
       "the GDS holds 32 octets, its grid type 34"},
      {"points other than the values", ll, 15, GeometryFault::bad_grid,
       "4 x 4 points for 15 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The GDS length as octets 1-3 say, as the section splitter gives it.
    const auto length = static_cast<std::int64_t>(c.gds[0] << 16 | c.gds[1] << 8 | c.gds[2]);
    const GeometryOutcome g = grid_geometry(c.gds.data(), length, c.values);
    EXPECT_EQ(g.fault, c.fault);
    EXPECT_EQ(g.what, c.what);
  }
  // An angle of rotation of IBM -0 is no angle (it is in real files).
  Octets minus_zero = rotated(ll, -40000, 10000);
  minus_zero[38] = 0x80;
  EXPECT_EQ(geometry_of(minus_zero, 16).fault, GeometryFault::none);
}

// `g` with `nv` vertical coordinates (of value `v`) put before its PL list or at its end.
Octets with_pv(Octets g, int nv, double v) {
  const bool quasi = get_u16_of(g, 7) == 65535;
  const std::size_t fixed = g[5] == 10 || g[5] == 14 ? 42 : 32;
  const Octets pl(g.begin() + static_cast<long>(std::min(fixed, g.size())), g.end());
  g.resize(fixed);
  for (int k = 0; k < nv; ++k) {
    const auto ibm = ibm_octets(v + k);
    g.insert(g.end(), ibm.begin(), ibm.end());
  }
  if (quasi) g.insert(g.end(), pl.begin(), pl.end());
  put_u8(g, 4, static_cast<unsigned>(nv));
  put_u8(g, 5, static_cast<unsigned>(fixed + 1));
  put_u24(g, 1, static_cast<unsigned>(g.size()));
  return g;
}

TEST(GridPointOctets, TheVerticalCoordinatesAloneAreLeftOut) {
  const auto key = [](const Octets& g) {
    return grid_point_octets(g.data(), static_cast<std::int64_t>(g.size()));
  };
  const Octets rot = rotated(latlon(4, 3, 0, 0, 2000, 3000, 1000, 1000, 0x40), -40000, 10000);
  const Octets reduced = with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 330000), {8, 12, 12, 8});
  const Octets other_rows = with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 330000), {8, 12, 8, 12});
  const Octets other_pole = rotated(latlon(4, 3, 0, 0, 2000, 3000, 1000, 1000, 0x40), -30000, 0);
  EXPECT_EQ(key(with_pv(rot, 4, 1.0)), key(rot));
  EXPECT_EQ(key(with_pv(rot, 4, 1.0)), key(with_pv(rot, 2, 7.0)));
  EXPECT_EQ(key(with_pv(reduced, 3, 1.0)), key(reduced));
  // What places points still tells grids apart: the PL list after the coordinates, the pole.
  EXPECT_NE(key(with_pv(reduced, 3, 1.0)), key(with_pv(other_rows, 3, 1.0)));
  EXPECT_NE(key(with_pv(rot, 4, 1.0)), key(with_pv(other_pole, 4, 1.0)));
  // The geometry agrees: the same points with and without the coordinates.
  for (const Octets& g : {rot, reduced}) {
    const std::int64_t values = g[5] == 10 ? 12 : 40;
    const GeometryOutcome plain = geometry_of(g, values);
    const GeometryOutcome with = geometry_of(with_pv(g, 5, 1.0), values);
    ASSERT_EQ(with.fault, GeometryFault::none) << with.what;
    std::vector<double> a(static_cast<std::size_t>(2 * values)), b(a.size());
    point_coordinates(plain.geometry, 0, values, a.data(), a.data() + values);
    point_coordinates(with.geometry, 0, values, b.data(), b.data() + values);
    EXPECT_EQ(a, b);
  }
}

// Dj in millidegrees is rounded: 1281 rows of 0.140625 degrees coded 0.141 step to 90.34S
// before the last row, La2, stands at the pole; a row is past the pole only beyond what
// that rounding accumulates (half a millidegree a row), as 0.142 is.
TEST(GridGeometry, RowsOfARoundedDjReachThePoleWithinTheirRounding) {
  const GeometryOutcome rounded =
      grid_geometry(latlon(2, 1281, 90000, 0, -90000, 180000, 180000, 141, 0).data(), 32, 2562);
  EXPECT_EQ(rounded.fault, GeometryFault::none) << rounded.what;
  EXPECT_EQ(rounded.geometry.row_latitudes.back(), -90.0);
  const GeometryOutcome too_far =
      grid_geometry(latlon(2, 1281, 90000, 0, -90000, 180000, 180000, 142, 0).data(), 32, 2562);
  EXPECT_EQ(too_far.fault, GeometryFault::bad_grid);
  EXPECT_EQ(too_far.what, "the rows run past the pole");
}

// A place is in a grid's area within half a step of its outermost points: a regional grid
// leaves out the places beyond, a global one none.
TEST(GridArea, PlacesWithinHalfAStepOfThePoints) {
  struct Place {
    double lat;
    double lon;
    bool inside;
  };
  struct Case {
    const char* name;
    Octets gds;
    std::int64_t points;
    std::vector<Place> places;
  };
  const std::vector<Case> cases = {
      // Rows 45N to 40N and columns 10E to 20E by 1 degree.
      {"regional",
       latlon(11, 6, 45000, 10000, 40000, 20000, 1000, 1000, 0),
       66,
       {{42, 15, true},
        {45.4, 15, true},
        {45.6, 15, false},
        {39.6, 15, true},
        {39.4, 15, false},
        {42, 9.6, true},
        {42, 9.4, false},
        {42, 20.5, true},
        {42, 20.6, false},
        {42, 375, true},
        {51.5, -0.1, false},
        {-42, 195, false}}},
      // Columns 175E to 175W across the date line.
      {"across the date line",
       latlon(11, 3, 10000, 175000, 8000, -175000, 1000, 1000, 0),
       33,
       {{9, 180, true},
        {9, -178, true},
        {9, 185.4, true},
        {9, 174.6, true},
        {9, 170, false},
        {9, -170, false}}},
      // Westwards from 20E to 10E.
      {"scanned westwards",
       latlon(11, 3, 10000, 20000, 8000, 10000, 1000, 1000, 0x80),
       33,
       {{9, 15, true}, {9, 20.4, true}, {9, 20.6, false}, {9, 9.6, true}, {9, 9.4, false}}},
      // A single row takes the step along it across it.
      {"one row",
       latlon(11, 1, 50000, 10000, 50000, 20000, 1000, 1000, 0),
       11,
       {{49.6, 12, true}, {50.4, 20.4, true}, {49.4, 12, false}, {50, 21, false}}},
      {"global",
       latlon(144, 73, 90000, 0, -90000, 357500, 2500, 2500, 0),
       144 * 73,
       {{0, 359, true}, {-89.9, 200, true}, {51.5, -0.1, true}, {90, 0, true}}},
      // Gaussian rows stop short of the poles: within a step and a half they reach them.
      {"global Gaussian",
       gaussian(192, 96, 48, 88572, 0, -88572, 358125),
       192 * 96,
       {{90, 0, true}, {-90, 123, true}, {0, 359.9, true}}},
      {"quasi-regular sub-area",
       with_pl(latlon(0, 0, 10000, 0, 8000, 2000, 65535, 1000, 0), {3, 3, 3}),
       9,
       {{9, 1, true}, {9, 2.4, true}, {9, 3, false}, {12, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GeometryOutcome g =
        grid_geometry(c.gds.data(), static_cast<std::int64_t>(c.gds.size()), c.points);
    ASSERT_EQ(g.fault, GeometryFault::none) << g.what;
    for (const Place& p : c.places) {
      EXPECT_EQ(place_in_grid_area(g.geometry, p.lat, p.lon), p.inside) << p.lat << "," << p.lon;
    }
  }
  // Grids in a frame of their own: every point of theirs is in their area, and the place
  // opposite the middle point is not.
  const std::vector<std::pair<const char*, Octets>> framed = {
      {"rotated", rotated(latlon(11, 6, 5000, -5000, 0, 5000, 1000, 1000, 0), -40000, 10000)},
      {"polar stereographic", polar(10, 8, 60000, 350000, 0, 100000, false)},
      {"Lambert", lambert(10, 8, 30000, 250000, 265000, 50000, 25000, 25000)},
  };
  for (const auto& [name, gds] : framed) {
    SCOPED_TRACE(name);
    const std::int64_t points = name == std::string("rotated") ? 66 : 80;
    const GeometryOutcome g =
        grid_geometry(gds.data(), static_cast<std::int64_t>(gds.size()), points);
    ASSERT_EQ(g.fault, GeometryFault::none) << g.what;
    std::vector<double> lat(static_cast<std::size_t>(points));
    std::vector<double> lon(static_cast<std::size_t>(points));
    point_coordinates(g.geometry, 0, points, lat.data(), lon.data());
    for (std::int64_t n = 0; n < points; ++n) {
      EXPECT_TRUE(place_in_grid_area(g.geometry, lat[static_cast<std::size_t>(n)],
                                     lon[static_cast<std::size_t>(n)]))
          << "point " << n;
    }
    const std::size_t middle = static_cast<std::size_t>(points / 2);
    EXPECT_FALSE(place_in_grid_area(g.geometry, -lat[middle], lon[middle] + 180));
  }
}

TEST(NearestPoint, GreatCircleNearestWithTiesToTheLowestIndex) {
  // A global 30-degree grid, 12 x 7 from 90N 0E.
  const Octets global = latlon(12, 7, 90000, 0, -90000, 330000, 30000, 30000, 0);
  const GridGeometry g = geometry_of(global, 84).geometry;
  struct Case {
    double lat;
    double lon;
    std::int64_t index;
  };
  const Case cases[] = {
      {52.5, 15, 12},                  // (60, 0) and (60, 30) are as far: the lower index
      {90, 0, 0},                      // every point of the pole row is 0 km away
      {90, 100, 0},   {-89, 200, 72},  // the south pole row
      {31, 359, 24},                   // wraps: 0E is 1 degree away, 330E 29
      {0, -29, 47},                    // 331E: column 11 of row 3
      {-30, 90, 51},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_point(g, c.lat, c.lon), c.index) << c.lat << "," << c.lon;
  }
  // On every other grid family a point's own coordinates give its index.
  const std::pair<Octets, std::int64_t> others[] = {
      {rotated(latlon(49, 37, -1027, -13675, 17003, 10325, 500, 500, 0x40), -40000, 10000),
       49 * 37},
      {with_pl(gaussian(0, 0, 2, 59444, 0, -59444, 330000), {8, 12, 12, 8}), 40},
      {lambert(93, 65, 12190, -133459, -95000, 81271, 25000, 25000), 93 * 65},
      {polar(33, 33, -51040, 49826, 180000, 191820, true), 33 * 33},
      {latlon(72, 37, 90000, 0, -90000, 355000, 5000, 5000, 0x20), 72 * 37},
  };
  for (const auto& [o, values] : others) {
    const GeometryOutcome got = geometry_of(o, values);
    ASSERT_EQ(got.fault, GeometryFault::none) << got.what;
    // Points off the pole rows, whose points are all as near to a pole.
    for (std::int64_t n : {std::int64_t{1}, values / 3 + 1, values - 2}) {
      double lat = 0;
      double lon = 0;
      point_coordinates(got.geometry, n, 1, &lat, &lon);
      EXPECT_EQ(nearest_point(got.geometry, lat, lon), n) << "grid type " << int{o[5]};
    }
  }
}

}  // namespace
}  // namespace dovix::test
