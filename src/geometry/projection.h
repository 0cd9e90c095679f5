#pragma once

#include "geometry/earth.h"

// The map projections of GRIB edition 1 grids and their inverses, on the sphere or the
// oblate Earth. Plane coordinates are metres (radians of scan angle for a space view).

namespace dovix {

enum class ProjectionKind { none, polar_stereographic, lambert, mercator, space_view };

struct Projection {
  ProjectionKind kind = ProjectionKind::none;
  Earth earth{};
  double central_longitude = 0;  // LoV (polar stereographic, Lambert), Lop (space view); degrees
  // polar stereographic: hemisphere (+1 north, -1 south) and C = R (1 + sin 60)
  double hemisphere = 1;
  double scale = 0;
  // Lambert: the cone constant n and F; Mercator: k = a m(Latin) in `scale`
  double cone = 0;
  double cone_f = 0;
  // space view: camera distance from the centre (metres)
  double camera = 0;
};

// Polar stereographic true at 60 degrees of the hemisphere; `south` for the south pole.
Projection polar_stereographic(const Earth& earth, double lov, bool south);
// Lambert conformal with standard parallels latin1, latin2 (degrees, |latin| < 90, the
// cone constant not 0; the caller checks).
Projection lambert_conformal(const Earth& earth, double lov, double latin1, double latin2);
// Mercator cutting at latin (|latin| < 90).
Projection mercator(const Earth& earth, double latin);
// Geostationary view from nr Earth radii (nr > 1) over the equator at longitude lop.
Projection space_view(const Earth& earth, double lop, double nr);

// The plane coordinates of (lat, lon). Not for a space view.
void project(const Projection& p, double lat, double lon, double& x, double& y);

// The geographic coordinates of plane point (x, y), longitude in [0, 360]; false (and NaN
// for both) for a space-view point off the Earth's disk.
bool unproject(const Projection& p, double x, double y, double& lat, double& lon);

}  // namespace dovix
