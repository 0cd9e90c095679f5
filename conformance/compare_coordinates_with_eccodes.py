#!/usr/bin/python3
"""Compares the coordinates and values of dovix -csv, and the points of -at, with ecCodes on
every record of the data folders that has a GDS and a grid of points.

Reference coordinates are ecCodes' latitudes and longitudes (within 1e-5 degree, longitudes
in the range ecCodes reports them; at a geographic pole only the latitude), except where
ecCodes 2.28 is wrong: rotated Gaussian grids, which it leaves in the rotated frame (the
reference is their unrotation, done here), south polar stereographic grids, which it takes
for north ones, Mercator grids with Di other than Dj, whose latitudes it steps by Di, and
projections scanned other than with mode 0x40, whose rows it runs as if they went from La1
in the +y direction (cdo does the same): with jScansPositively 0 the rows run from La1
southwards on the plane, as WMO's scanning mode flag says (for these the reference is PROJ's
cs2cs on the sphere of 6367.47 km, or the oblate Earth where the GDS says so). Values must equal
ecCodes' rounded to single, missing points the same.

-at: at a few places per record (a grid point, random places near the grid, the midpoint of
two neighbours) dovix's point must be the reference point nearest on the sphere, ties to the
lowest index, and never farther than ecCodes' own nearest point where ecCodes finds one.

usage: compare_coordinates_with_eccodes.py DOVIX DATA_DIR [DATA_DIR ...]
"""

import math
import os
import random
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np

UNLIKELY = -1.25e37
R_KM = 6367.47
TOLERANCE = 1e-5
PROJ_EARTH = "+R=6367470"


def records_of(dovix, path):
    """(number, position) of each record dovix finds."""
    out = subprocess.run([dovix, path, "-s"], capture_output=True, text=True)
    found = []
    for line in out.stdout.splitlines():
        number, position = line.split(":")[:2]
        found.append((int(number), int(position)))
    return found


def cs2cs(src, dst, points):
    text = "".join("%.12f %.12f\n" % p for p in points)
    out = subprocess.run(["cs2cs", "-f", "%.12f"] + src.split() + ["+to"] + dst.split(),
                         input=text, capture_output=True, text=True, check=True)
    return [tuple(float(v) for v in line.split()[:2]) for line in out.stdout.splitlines()]


def projected_reference(h, proj):
    """Latitudes and longitudes of a projected grid by PROJ: the first point projected, the
    others whole grid lengths from it along the scan, then the inverse."""
    g = lambda k: ec.codes_get(h, k)
    nx, ny = g("Nx") if proj != "merc" else g("Ni"), g("Ny") if proj != "merc" else g("Nj")
    lat1 = g("latitudeOfFirstGridPointInDegrees")
    lon1 = g("longitudeOfFirstGridPointInDegrees")
    earth = PROJ_EARTH
    if g("earthIsOblate"):
        earth = "+a=6378160 +b=6356775"
    if proj == "merc":
        dx, dy = g("DiInMetres"), g("DjInMetres")
        definition = "+proj=merc +lat_ts=%.9f +lon_0=0 %s" % (g("LaDInDegrees"), earth)
    elif proj == "lcc":
        dx, dy = g("DxInMetres"), g("DyInMetres")
        definition = "+proj=lcc +lat_1=%.9f +lat_2=%.9f +lat_0=%.9f +lon_0=%.9f %s" % (
            g("Latin1InDegrees"), g("Latin2InDegrees"), g("Latin1InDegrees"), g("LoVInDegrees"),
            earth)
    elif proj == "stere_north":
        dx, dy = g("DxInMetres"), g("DyInMetres")
        definition = "+proj=stere +lat_0=90 +lat_ts=60 +lon_0=%.9f %s" % (
            g("orientationOfTheGridInDegrees"), PROJ_EARTH)
    else:
        dx, dy = g("DxInMetres"), g("DyInMetres")
        definition = "+proj=stere +lat_0=-90 +lat_ts=-60 +lon_0=%.9f %s" % (
            g("orientationOfTheGridInDegrees"), PROJ_EARTH)
    sx = -1 if g("iScansNegatively") else 1
    sy = 1 if g("jScansPositively") else -1
    column_major = g("jPointsAreConsecutive")
    geographic = "+proj=longlat " + earth
    x1, y1 = cs2cs(geographic, definition, [(lon1, lat1)])[0]
    points = []
    for n in range(nx * ny):
        i, j = (n // ny, n % ny) if column_major else (n % nx, n // nx)
        points.append((x1 + i * sx * dx, y1 + j * sy * dy))
    lonlat = cs2cs(definition, geographic, points)
    lon = np.array([p[0] for p in lonlat]) % 360.0
    lat = np.array([p[1] for p in lonlat])
    return lat, lon


def unrotated(h, lat, lon):
    """The note's unrotation of rotated-frame coordinates, longitudes in (-180, 180]."""
    theta = math.radians(90.0 + ec.codes_get(h, "latitudeOfSouthernPoleInDegrees"))
    pole_lon = ec.codes_get(h, "longitudeOfSouthernPoleInDegrees")
    phi, lam = np.radians(lat), np.radians(lon)
    x = math.cos(theta) * np.cos(phi) * np.cos(lam) - math.sin(theta) * np.sin(phi)
    y = np.cos(phi) * np.sin(lam)
    z = math.sin(theta) * np.cos(phi) * np.cos(lam) + math.cos(theta) * np.sin(phi)
    geo_lat = np.degrees(np.arcsin(np.clip(z, -1, 1)))
    geo_lon = pole_lon + np.degrees(np.arctan2(y, x))
    geo_lon = np.where(geo_lon > 180, geo_lon - 360, geo_lon)
    geo_lon = np.where(geo_lon <= -180, geo_lon + 360, geo_lon)
    return geo_lat, geo_lon


def reference(h):
    """(latitudes, longitudes, the peer, whether ecCodes' own nearest point can be asked)."""
    grid = ec.codes_get(h, "gridType")
    lat = ec.codes_get_array(h, "latitudes")
    lon = ec.codes_get_array(h, "longitudes")
    if grid in ("rotated_gg", "reduced_rotated_gg"):
        lat, lon = unrotated(h, lat, lon)
        return lat, lon, "unrotation", False
    if grid == "polar_stereographic" and ec.codes_get(h, "projectionCentreFlag") & 128:
        lat, lon = projected_reference(h, "stere")
        return lat, lon, "PROJ", False
    if grid in ("lambert", "polar_stereographic", "mercator") and ec.codes_get(
            h, "scanningMode") != 64:
        proj = {"lambert": "lcc", "polar_stereographic": "stere_north", "mercator": "merc"}[grid]
        lat, lon = projected_reference(h, proj)
        return lat, lon, "PROJ", False
    if grid == "mercator":
        if ec.codes_get(h, "DiInMetres") != ec.codes_get(h, "DjInMetres"):
            lat, lon = projected_reference(h, "merc")
            return lat, lon, "PROJ", False
        return lat, lon, "ecCodes", False  # its nearest-point search fails on Mercator
    return lat, lon, "ecCodes", True


def haversine(lat, lon, lat0, lon0):
    phi, phi0 = np.radians(lat), math.radians(lat0)
    a = np.sin((phi - phi0) / 2) ** 2 + math.cos(phi0) * np.cos(phi) * np.sin(
        np.radians(lon - lon0) / 2) ** 2
    return 2 * R_KM * np.arcsin(np.sqrt(np.clip(a, 0, 1)))


def parse_csv(text):
    lines = text.splitlines()
    assert lines[0] == "lat,lon,value", lines[:1]
    lat, lon, val = [], [], []
    for line in lines[1:]:
        a, b, c = line.split(",")
        lat.append(float(a))
        lon.append(float(b))
        val.append(np.nan if c == "" else float(c))
    return np.array(lat), np.array(lon), np.array(val, dtype=np.float64)


def at_places(lat, lon, rng):
    """A grid point, the midpoint of two neighbours and random places around the grid."""
    n = len(lat)
    places = [(float(lat[n // 3]), float(lon[n // 3]))]
    if n > 1:
        k = rng.randrange(n - 1)
        if abs(lat[k] - lat[k + 1]) < 5 and abs(lon[k] - lon[k + 1]) < 5:
            places.append(((lat[k] + lat[k + 1]) / 2, (lon[k] + lon[k + 1]) / 2))
    for _ in range(3):
        k = rng.randrange(n)
        places.append((max(-90.0, min(90.0, lat[k] + rng.uniform(-1, 1))),
                       lon[k] + rng.uniform(-1, 1)))
    return [(round(a, 4), round(b, 4)) for a, b in places]


def main():
    dovix, folders = sys.argv[1], sys.argv[2:]
    counts = {"records": 0, "points": 0, "at": 0}
    peers = {}
    failures = []
    skipped = {}
    rng = random.Random(20)
    work = tempfile.mkdtemp()
    dump = os.path.join(work, "dump.csv")
    files = sorted(os.path.join(d, sub, f) for d in folders for sub in os.listdir(d)
                   if os.path.isdir(os.path.join(d, sub))
                   for f in os.listdir(os.path.join(d, sub))
                   if f.endswith((".grb", ".grib", ".grib1")))
    for path in files:
        position_of = {pos: num for num, pos in records_of(dovix, path)}
        with open(path, "rb") as f:
            while True:
                try:
                    h = ec.codes_grib_new_from_file(f)
                except ec.GribInternalError:
                    break
                if h is None:
                    break
                try:
                    compare(h, path, position_of, dovix, dump, rng, counts, peers, failures,
                            skipped)
                finally:
                    ec.codes_release(h)
    for reason, n in sorted(skipped.items()):
        print("not compared: %d records: %s" % (n, reason))
    print("coordinates: %d records, %d points (%s); -at: %d places" % (
        counts["records"], counts["points"],
        ", ".join("%s %d" % kv for kv in sorted(peers.items())), counts["at"]))
    for f in failures[:40]:
        print("FAIL", f)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)


def compare(h, path, position_of, dovix, dump, rng, counts, peers, failures, skipped):
    name = os.path.basename(path)
    offset = ec.codes_get(h, "offset")
    # A record beyond the reach of a scan (after long junk) is still found by -p.
    where = "%s record %s (byte %d)" % (name, position_of.get(offset, "?"), offset)
    if not ec.codes_get(h, "gridDescriptionSectionPresent"):
        skipped["no GDS"] = skipped.get("no GDS", 0) + 1
        return
    grid = ec.codes_get(h, "gridType")
    if grid.startswith("sh"):
        skipped["spherical harmonics"] = skipped.get("spherical harmonics", 0) + 1
        return
    try:
        lat, lon, peer, nearest_by_eccodes = reference(h)
    except ec.GribInternalError as e:
        key = "ecCodes gives no coordinates (%s)" % e
        skipped[key] = skipped.get(key, 0) + 1
        return
    if ec.codes_get(h, "bitmapPresent"):
        ec.codes_set(h, "missingValue", UNLIKELY)
    values = ec.codes_get_values(h)
    missing = values == UNLIKELY
    run = subprocess.run([dovix, path, "-p", str(offset), "-csv", "-o", dump],
                         capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("%s: status %d: %s" % (where, run.returncode, run.stderr.strip()))
        return
    with open(dump) as f:
        d_lat, d_lon, d_val = parse_csv(f.read())
    if len(d_lat) != len(lat):
        failures.append("%s: %d points, %s %d" % (where, len(d_lat), peer, len(lat)))
        return
    bad_lat = np.abs(d_lat - lat) > TOLERANCE
    pole = np.abs(lat) > 90 - 1e-6
    bad_lon = (np.abs(d_lon - lon) > TOLERANCE) & ~pole
    for k in np.nonzero(bad_lat | bad_lon)[0][:3]:
        failures.append("%s point %d: %.6f %.6f, %s %.6f %.6f" % (
            where, k, d_lat[k], d_lon[k], peer, lat[k], lon[k]))
    d_missing = np.isnan(d_val)
    expected = values.astype(np.float32)
    bad_val = (d_missing != missing) | (~missing & (d_val.astype(np.float32) != expected))
    for k in np.nonzero(bad_val)[0][:3]:
        failures.append("%s value %d: %r, ecCodes %r" % (where, k, d_val[k],
                                                          None if missing[k] else expected[k]))
    counts["records"] += 1
    counts["points"] += len(lat)
    peers[peer] = peers.get(peer, 0) + 1

    places = at_places(lat, lon, rng)
    args = [dovix, path, "-p", str(offset), "-s", "-o", dump]
    for a, b in places:
        args += ["-at", "%r,%r" % (a, b)]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        failures.append("%s -at: status %d: %s" % (where, run.returncode, run.stderr.strip()))
        return
    fields = run.stdout.strip().split(":lat=")[1:]
    for (a, b), field in zip(places, fields):
        got_lat, rest = field.split(":lon=")
        got_lon, got_val = rest.split(":val=")
        distance = haversine(lat, lon, a, b)
        best = int(np.argmin(distance))  # the first of equal distances
        ok = (abs(float(got_lat) - lat[best]) <= TOLERANCE and
              (pole[best] or abs(float(got_lon) - lon[best]) <= TOLERANCE))
        want_val = "missing" if missing[best] else None
        if ok and got_val == "outside":
            # Off the area of the points: never a place within half a step of a point (the
            # distance from the nearest point to its own nearest neighbour).
            others = haversine(lat, lon, lat[best], lon[best])
            step = np.min(others[others > 0]) if np.any(others > 0) else 0.0
            if distance[best] <= step / 2:
                failures.append("%s -at %r,%r: outside, %.3f km from a point of a grid %.3f km "
                                "apart" % (where, a, b, distance[best], step))
            continue
        if ok and want_val is None:
            ok = got_val != "missing" and np.float32(float(got_val)) == expected[best]
        elif ok:
            ok = got_val == "missing"
        if not ok:
            # Another point at the same distance (to rounding) is no fault of the rule.
            mine = haversine(np.array([float(got_lat)]), np.array([float(got_lon)]), a, b)[0]
            if abs(mine - distance[best]) > 1e-6:
                failures.append("%s -at %r,%r: %s %s %s, reference %.6f %.6f" % (
                    where, a, b, got_lat, got_lon, got_val, lat[best], lon[best]))
        if nearest_by_eccodes:
            try:
                near = ec.codes_grib_find_nearest(h, a, b)[0]
                mine = haversine(np.array([float(got_lat)]), np.array([float(got_lon)]), a, b)[0]
                if mine > near.distance + 1e-3:
                    failures.append("%s -at %r,%r: %.3f km, ecCodes' point %.3f km" % (
                        where, a, b, mine, near.distance))
            except ec.GribInternalError:
                pass
        counts["at"] += 1


if __name__ == "__main__":
    main()
