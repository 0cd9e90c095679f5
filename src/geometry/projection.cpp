/*
 * Builds the constants of each projection and converts between geographic degrees and plane
 * coordinates. A Projection must come from one of the four builders, since project and unproject
 * rely on the scale, cone or camera set there. The conformal projections share t(phi) and m(phi),
 * and latitude_of_t inverts the first of them. Angles are degrees at the interface and radians
 * inside.
 */
#include "geometry/projection.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace dovix {

namespace {

constexpr double radians = std::numbers::pi / 180.0;

// tan(45 - phi/2), with the oblate correction: t(phi) of the conformal projections.
double conformal_t(const Earth& earth, double phi) {
  // 1 at the equator, falling to 0 at the north pole and growing without bound towards the south
  // pole; 30 N gives tan(30 degrees) = 0.577.
  const double t = std::tan(std::numbers::pi / 4 - phi / 2);
  if (!earth.oblate) return t;
  const double es = earth.e * std::sin(phi);
  return t / std::pow((1 - es) / (1 + es), earth.e / 2);
}

// cos(phi) / sqrt(1 - e^2 sin^2 phi): m(phi).
double conformal_m(const Earth& earth, double phi) {
  const double es = earth.e * std::sin(phi);
  return std::cos(phi) / std::sqrt(1 - es * es);
}

// The latitude (radians) whose t(phi) is t: closed on the sphere, iterated when oblate.
double latitude_of_t(const Earth& earth, double t) {
  double phi = std::numbers::pi / 2 - 2 * std::atan(t);
  if (!earth.oblate) return phi;
  // The oblate correction depends on the latitude being sought, so each pass recomputes it from
  // the last estimate, starting at the spherical answer. The bound ends the loop should rounding
  // keep the change above 1e-15.
  for (int step = 0; step < 30; ++step) {
    const double es = earth.e * std::sin(phi);
    const double next =
        std::numbers::pi / 2 - 2 * std::atan(t * std::pow((1 - es) / (1 + es), earth.e / 2));
    const bool done = std::fabs(next - phi) < 1e-15;
    phi = next;
    if (done) break;
  }
  return phi;
}

// Into [0, 360], as ecCodes reports projected longitudes.
double whole_turn(double lon) {
  // 360 itself is kept rather than turned into 0. Otherwise 361 becomes 1 and -10 becomes 350;
  // fmod keeps the sign of its argument, hence the second test.
  if (lon < 0 || lon > 360.0) {
    lon = std::fmod(lon, 360.0);
    if (lon < 0) lon += 360.0;
  }
  return lon;
}

// Into [-180, 180).
double half_turn(double lon) {
  // fmod leaves a value strictly between -360 and 360, so one correction is enough: 350 becomes
  // -10, and 180 becomes -180.
  lon = std::fmod(lon, 360.0);
  if (lon >= 180.0) lon -= 360.0;
  if (lon < -180.0) lon += 360.0;
  return lon;
}

}  // namespace

Projection polar_stereographic(const Earth& earth, double lov, bool south) {
  Projection p;
  p.kind = ProjectionKind::polar_stereographic;
  p.earth = earth;
  p.central_longitude = lov;
  p.hemisphere = south ? -1 : 1;
  // Makes the scale true at 60 degrees: there rho = 1.866 a x tan(15 degrees) = 0.5 a, the radius
  // of that parallel on the sphere.
  p.scale = earth.a * (1 + std::sin(60 * radians));
  return p;
}

Projection lambert_conformal(const Earth& earth, double lov, double latin1, double latin2) {
  Projection p;
  p.kind = ProjectionKind::lambert;
  p.earth = earth;
  p.central_longitude = lov;
  const double phi1 = latin1 * radians;
  const double phi2 = latin2 * radians;
  const double m1 = conformal_m(earth, phi1);
  const double t1 = conformal_t(earth, phi1);
  // With equal parallels both logarithms below are 0 and their quotient undefined; sin(phi1) is
  // its limit. Parallels at 30 and 60 on the sphere give 0.549 / 0.768 = 0.716.
  if (latin1 == latin2) {
    p.cone = std::sin(phi1);
  } else {
    p.cone = std::log(m1 / conformal_m(earth, phi2)) / std::log(t1 / conformal_t(earth, phi2));
  }
  // F takes the sign of the cone constant, so a southern cone has a negative rho in project;
  // unproject depends on this.
  p.cone_f = m1 / (p.cone * std::pow(t1, p.cone));
  return p;
}

Projection mercator(const Earth& earth, double latin) {
  Projection p;
  p.kind = ProjectionKind::mercator;
  p.earth = earth;
  // The radius of the parallel at `latin`, which is a at the equator and a / 2 at 60 degrees on
  // the sphere. The central longitude stays 0, so x is measured from Greenwich.
  p.scale = earth.a * conformal_m(earth, latin * radians);
  return p;
}

Projection space_view(const Earth& earth, double lop, double nr) {
  Projection p;
  p.kind = ProjectionKind::space_view;
  p.earth = earth;
  p.central_longitude = lop;
  p.camera = nr * earth.a;
  return p;
}

void project(const Projection& p, double lat, double lon, double& x, double& y) {
  const double phi = lat * radians;
  switch (p.kind) {
    case ProjectionKind::polar_stereographic: {
      // Oblate polar stereographic grids are refused before here: the sphere only.
      const double rho = p.scale * std::tan((90.0 - p.hemisphere * lat) / 2 * radians);
      const double delta = (lon - p.central_longitude) * radians;
      x = rho * std::sin(delta);
      // The central meridian runs down the plane (negative y) from the north pole and up from the
      // south pole.
      y = -p.hemisphere * rho * std::cos(delta);
      return;
    }
    case ProjectionKind::lambert: {
      const double rho = p.earth.a * p.cone_f * std::pow(conformal_t(p.earth, phi), p.cone);
      // The difference must be wrapped before it is multiplied by the cone constant, as a whole
      // turn of longitude is not a whole turn of theta. Longitude 350 with LoV 10 gives 340, used
      // as -20.
      const double theta = p.cone * half_turn(lon - p.central_longitude) * radians;
      x = rho * std::sin(theta);
      y = -rho * std::cos(theta);
      return;
    }
    case ProjectionKind::mercator:
      // Not wrapped, so longitudes on either side of 360 stay continuous in x; unproject folds
      // them back.
      x = p.scale * lon * radians;
      y = -p.scale * std::log(conformal_t(p.earth, phi));
      return;
    case ProjectionKind::space_view:
    case ProjectionKind::none:
      x = 0;
      y = 0;
      return;
  }
}

bool unproject(const Projection& p, double x, double y, double& lat, double& lon) {
  switch (p.kind) {
    case ProjectionKind::polar_stereographic: {
      const double rho = std::sqrt(x * x + y * y);
      lat = p.hemisphere * (90.0 - 2 * std::atan(rho / p.scale) / radians);
      // At the pole every longitude is right, and the central one is reported. atan2 could
      // otherwise turn a negative zero into 180 degrees.
      lon = rho == 0 ? p.central_longitude
                     : p.central_longitude + std::atan2(x, -p.hemisphere * y) / radians;
      lon = whole_turn(lon);
      return true;
    }
    case ProjectionKind::lambert: {
      // Undoes the negative rho of a southern cone. Flipping x and y as well recovers theta, and
      // rho / (a F) comes out positive, as pow needs for a fractional exponent.
      const double s = p.cone < 0 ? -1.0 : 1.0;
      const double rho = s * std::sqrt(x * x + y * y);
      const double theta = std::atan2(s * x, -s * y);
      lon = whole_turn(p.central_longitude + theta / p.cone / radians);
      if (rho == 0) {
        lat = 90.0 * s;  // the apex of the cone
      } else {
        const double t = std::pow(rho / (p.earth.a * p.cone_f), 1 / p.cone);
        lat = latitude_of_t(p.earth, t) / radians;
      }
      return true;
    }
    case ProjectionKind::mercator:
      lon = whole_turn(x / p.scale / radians);
      lat = latitude_of_t(p.earth, std::exp(-y / p.scale)) / radians;
      return true;
    case ProjectionKind::space_view: {
      // x, y: scan angles east and north of the sub-satellite point (radians).
      const double re = p.earth.a;
      const double rp = p.earth.b;
      // Squared axis ratio, 1 on a sphere. It flattens the ellipsoid in k and turns the geocentric
      // latitude into the geographic one at the end.
      const double q = (re / rp) * (re / rp);
      const double h = p.camera;
      const double a = std::cos(x) * std::cos(y);
      const double k = std::cos(y) * std::cos(y) + q * std::sin(y) * std::sin(y);
      // The discriminant of the line of sight meeting the ellipsoid. At x = y = 0 it is re * re,
      // sn is h - re and s1 is re: the sub-satellite point. The negated test also catches NaN, and
      // a ray that just grazes the limb counts as off the disk.
      const double d = (h * a) * (h * a) - k * (h * h - re * re);
      if (!(d > 0)) {
        lat = std::numeric_limits<double>::quiet_NaN();
        lon = lat;
        return false;
      }
      // The smaller root is the nearer crossing, on the side facing the camera.
      const double sn = (h * a - std::sqrt(d)) / k;
      // Position from the Earth's centre: s1 towards the camera, s2 east, s3 north.
      const double s1 = h - sn * a;
      const double s2 = sn * std::sin(x) * std::cos(y);
      const double s3 = sn * std::sin(y);
      lon = whole_turn(p.central_longitude + std::atan2(s2, s1) / radians);
      lat = std::atan(q * s3 / std::sqrt(s1 * s1 + s2 * s2)) / radians;
      return true;
    }
    case ProjectionKind::none:
      break;
  }
  lat = 0;
  lon = 0;
  return true;
}

}  // namespace dovix
