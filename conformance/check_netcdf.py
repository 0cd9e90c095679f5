#!/usr/bin/env python3
"""check_netcdf.py DOVIX DATA: converts every GRIB file of DATA with -netcdf and checks the
file: every record's field, found by its variable (GRIB_ attributes, grid size) and its
coordinates (valid time, level, member), equals its IEEE dump bit for bit; CF attributes are
there; the latitude and longitude of every point of every grid are those of the record's -csv
dump (which prints them to 6 decimals); and the CF grid mapping of every projected or rotated
grid, read as PROJ reads it (cs2cs), puts the x/y of its corners and centre at their latitude
and longitude.
A file whose records cannot share one layout (or whose grid has no coordinates) must be
refused with status 8 and leave no file. Prints the counts; status 1 on any difference."""
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

import netCDF4
import numpy as np

dovix, data = sys.argv[1], sys.argv[2]
refusals = ("records that do not share one netCDF layout", "no coordinates for",
            "missing end section")
problems = []
checked_records = checked_files = refused_files = checked_grids = checked_points = 0
checked_mappings = 0


def keys_of(grib):
    out = subprocess.run([dovix, grib, "-json"], capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines()]


def ran_well(run):
    """Status 0, or 8 with nothing but the reports of broken records the run passed over."""
    return run.returncode == 0 or (run.returncode == 8 and bool(run.stderr) and all(
        re.match(r"record \d+ at byte \d+: ", line) for line in run.stderr.splitlines()))


def ieee(grib, number, folder):
    path = os.path.join(folder, "r.ieee")
    run = subprocess.run([dovix, grib, "-d", str(number), "-ieee", "-nh", "-o", path],
                         capture_output=True, text=True)
    # A broken record the skip to it passed over is reported (status 8); the dump stands.
    if not ran_well(run):
        raise SystemExit(f"{grib} -d {number}: status {run.returncode}: {run.stderr}")
    return np.fromfile(path, dtype=">f4").astype(np.float32)


def when(d, t):
    return datetime.datetime(d // 10000, d // 100 % 100, d % 100, t // 100, t % 100)


def valid_time(k):
    return when(k["validityDate"], k["validityTime"])


def reference_time(k):
    return when(k["dataDate"], k["dataTime"])


def index_of_time(coord, wanted):
    times = netCDF4.num2date(coord[:], coord.units, coord.calendar,
                             only_use_cftime_datetimes=False)
    return [i for i, t in enumerate(times)
            if (t.year, t.month, t.day, t.hour, t.minute) == wanted.timetuple()[:5]][0]


def csv_coordinates(grib, number, folder):
    path = os.path.join(folder, "r.csv")
    run = subprocess.run([dovix, grib, "-d", str(number), "-csv", "-nh", "-o", path],
                         capture_output=True, text=True)
    if not ran_well(run):
        raise SystemExit(f"{grib} -d {number} -csv: status {run.returncode}: {run.stderr}")
    table = np.loadtxt(path, delimiter=",", usecols=(0, 1), ndmin=2)
    return table[:, 0], table[:, 1]


def file_coordinates(ds, v, column_major):
    """The latitude and longitude of each point of variable v, in stored order."""
    names = getattr(v, "coordinates", "").split()
    lat_name = [n for n in names if n.startswith("latitude")] or [d for d in v.dimensions if d.startswith("latitude")]
    lon_name = [n for n in names if n.startswith("longitude")] or [d for d in v.dimensions if d.startswith("longitude")]
    lat = np.asarray(ds.variables[lat_name[0]][:], dtype=np.float64)
    lon = np.asarray(ds.variables[lon_name[0]][:], dtype=np.float64)
    if lat.ndim == 1 and v.dimensions[-1].startswith("longitude"):
        lat, lon = np.meshgrid(lat, lon, indexing="ij")
    if lat.ndim == 2 and column_major:
        lat, lon = lat.T, lon.T
    return lat.ravel(), lon.ravel(), lat_name[0]


def proj_of(crs):
    """The PROJ definition of a CF grid mapping, or None for one not checked here."""
    a = {n: crs.getncattr(n) for n in crs.ncattrs()}
    if a["grid_mapping_name"] == "rotated_latitude_longitude":
        # As CF's rotated pole reads in PROJ: the frame's north pole, 180 degrees on.
        return (f"+proj=ob_tran +o_proj=longlat +o_lat_p={a['grid_north_pole_latitude']} "
                f"+o_lon_p=0 +lon_0={a['grid_north_pole_longitude'] + 180} +R=1 "
                f"+to_meter=0.017453292519943295")
    earth = (f"+R={a['earth_radius']}" if "earth_radius" in a
             else f"+a={a['semi_major_axis']} +b={a['semi_minor_axis']}")
    name = a["grid_mapping_name"]
    if name == "lambert_conformal_conic":
        lat1, lat2 = np.atleast_1d(a["standard_parallel"])
        return (f"+proj=lcc +lat_1={lat1} +lat_2={lat2} +lon_0={a['longitude_of_central_meridian']} "
                f"+lat_0={a['latitude_of_projection_origin']} +x_0=0 +y_0=0 {earth}")
    if name == "polar_stereographic":
        return (f"+proj=stere +lat_0={a['latitude_of_projection_origin']} "
                f"+lat_ts={a['standard_parallel']} "
                f"+lon_0={a['straight_vertical_longitude_from_pole']} +x_0=0 +y_0=0 {earth}")
    if name == "mercator":
        return (f"+proj=merc +lat_ts={a['standard_parallel']} "
                f"+lon_0={a['longitude_of_projection_origin']} +x_0=0 +y_0=0 {earth}")
    return None


def check_mapping(ds, v, name):
    """The corners and the centre of a projected grid, through PROJ, at their 2D coordinates."""
    crs = ds.variables[v.grid_mapping]
    proj = proj_of(crs)
    if proj is None:
        return 0
    ydim, xdim = v.dimensions[-2:]
    y, x = ds.variables[ydim][:], ds.variables[xdim][:]
    names = v.coordinates.split()
    lat = ds.variables[[n for n in names if n.startswith("latitude")][0]][:]
    lon = ds.variables[[n for n in names if n.startswith("longitude")][0]][:]
    points = [(0, 0), (0, len(x) - 1), (len(y) - 1, 0), (len(y) - 1, len(x) - 1),
              (len(y) // 2, len(x) // 2)]
    text = "".join(f"{x[i]!r} {y[j]!r}\n" for j, i in points)
    out = subprocess.run(["cs2cs", "-f", "%.9f"] + proj.split() + ["+to", "+proj=longlat"]
                         + [p for p in proj.split() if p.startswith(("+R=", "+a=", "+b="))],
                         input=text, capture_output=True, text=True, check=True).stdout.split("\n")
    for (j, i), line in zip(points, out):
        plon, plat = (float(f) for f in line.split()[:2])
        dlon = (plon - lon[j, i] + 180) % 360 - 180
        if abs(plat - lat[j, i]) > 1e-6 or abs(dlon) > 1e-6:
            problems.append(f"{name}: {crs.grid_mapping_name} of {v.name} puts point ({j}, {i}) at "
                            f"{plat}, {plon}, not {lat[j, i]}, {lon[j, i]}")
    return 1


# The keys a variable is split by where two of its records would fill one cell: a
# variable that carries one holds only records of that value.
split_keys = ("timeRangeIndicator", "stepRange", "unitOfTimeRange", "P1", "P2",
              "generatingProcessIdentifier", "marsClass", "marsStream", "marsType",
              "experimentVersionNumber", "localDefinitionNumber")


def find_variable(ds, k):
    for v in ds.variables.values():
        a = v.ncattrs()
        if "GRIB_indicatorOfParameter" not in a:
            continue
        if any(k.get(n) != v.getncattr("GRIB_" + n) for n in split_keys if "GRIB_" + n in a):
            continue
        if (v.GRIB_indicatorOfParameter == k["indicatorOfParameter"]
                and v.GRIB_table2Version == k["table2Version"]
                and v.GRIB_typeOfLevel == k["typeOfLevel"] and v.GRIB_stepType == k["stepType"]
                and ("number" in k) == any(d.startswith("number") or c.startswith("number")
                                            for d in v.dimensions
                                            for c in getattr(v, "coordinates", "").split() + [d])
                and int(np.prod(v.shape[-2:] if len(v.shape) > 1 else v.shape)) in
                (k["numberOfPoints"], int(np.prod(v.shape[-1:])) if "values" in v.dimensions[-1] else -1)):
            yield v


def cell(ds, v, k):
    index = []
    for d in v.dimensions:
        coord = ds.variables.get(d)
        if d.startswith("time"):
            index.append(index_of_time(coord, valid_time(k)))
        elif d.startswith("forecast_reference_time"):
            index.append(index_of_time(coord, reference_time(k)))
        elif d.startswith("step"):
            seconds = (valid_time(k) - reference_time(k)).total_seconds()
            scale = 3600 if coord.units == "hours" else 1
            index.append(list(coord[:]).index(seconds / scale))
        elif d.startswith("number"):
            index.append(list(coord[:]).index(k["number"]))
        elif coord is not None and d.startswith(k["typeOfLevel"]):
            # A MISSING level (null) is -1.
            index.append(list(coord[:]).index(-1 if k["level"] is None else k["level"]))
        else:
            break
    return tuple(index)


for root, _, names in sorted(os.walk(data)):
    for name in sorted(names):
        if name.endswith((".txt", ".md")):
            continue
        grib = os.path.join(root, name)
        with tempfile.TemporaryDirectory() as folder:
            target = os.path.join(folder, "out.nc")
            run = subprocess.run([dovix, grib, "-netcdf", "-o", target], capture_output=True,
                                 text=True)
            left = sorted(os.listdir(folder))
            # Records that their octets do not frame are reported, and the file of the
            # whole ones is kept (status 8): it is checked as any other.
            broken_only = run.returncode == 8 and left == ["out.nc"] and ran_well(run)
            if run.returncode != 0 and not broken_only:
                if run.returncode == 8 and any(r in run.stderr for r in refusals) and not left:
                    refused_files += 1
                else:
                    problems.append(f"{name}: status {run.returncode}, {run.stderr.strip()}, left {left}")
                continue
            checked_files += 1
            ds = netCDF4.Dataset(target)
            if ds.Conventions != "CF-1.8":
                problems.append(f"{name}: Conventions {ds.Conventions}")
            for var in ds.variables.values():
                a = var.ncattrs()
                if "GRIB_paramId" in a:
                    for need in ("units", "long_name", "_FillValue"):
                        if need not in a:
                            problems.append(f"{name}: {var.name} has no {need}")
                if var.name.startswith("latitude") and var.units != "degrees_north":
                    problems.append(f"{name}: {var.name} units {var.units}")
            grids_done = set()
            for k in keys_of(grib):
                if "validityDate" not in k:
                    continue
                candidates = list(find_variable(ds, k))
                values = ieee(grib, k["record"], folder)
                found = False
                for v in candidates:
                    try:
                        slab = v[cell(ds, v, k)]
                    except (IndexError, ValueError):
                        continue
                    got = np.ma.getdata(slab).astype(np.float32).ravel()
                    if k.get("jPointsAreConsecutive") == 1 and len(v.shape) > 1:
                        got = np.ma.getdata(slab).astype(np.float32).T.ravel()
                    if got.tobytes() == values.tobytes():
                        found = True
                        column_major = k.get("jPointsAreConsecutive") == 1
                        lat, lon, grid = file_coordinates(ds, v, column_major)
                        if grid not in grids_done:
                            grids_done.add(grid)
                            want_lat, want_lon = csv_coordinates(grib, k["record"], folder)
                            if (len(want_lat) != len(lat) or np.abs(lat - want_lat).max() > 1e-6
                                    or np.abs(lon - want_lon).max() > 1e-6):
                                problems.append(f"{name} record {k['record']}: {grid} and its "
                                                f"longitudes differ from -csv")
                            checked_grids += 1
                            checked_points += len(lat)
                            if "grid_mapping" in v.ncattrs():
                                checked_mappings += check_mapping(ds, v, name)
                        break
                if not found:
                    problems.append(f"{name} record {k['record']}: no cell holds its IEEE values "
                                    f"({[v.name for v in candidates]})")
                checked_records += 1
            ds.close()

print(f"netCDF: {checked_files} files converted, {checked_records} records found in their cells "
      f"with their IEEE values, {checked_grids} grids ({checked_points} points) with the "
      f"coordinates of -csv, {checked_mappings} grid mappings through PROJ, {refused_files} files "
      f"refused as they must be")
for p in problems[:50]:
    print(p)
sys.exit(1 if problems else 0)
