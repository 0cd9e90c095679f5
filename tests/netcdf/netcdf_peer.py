#!/usr/bin/python3
"""netcdf_peer.py DOVIX GRIB REQUIRE: converts GRIB with -netcdf under each filter choice and
reads every cell, coordinate and grid mapping back against ecCodes.

Each ecCodes record must stand in one cell of one data variable, found by its coordinates
(valid time, reference time, step, member, level as ecCodes gives them), and hold ecCodes'
values there; every cell no record fills holds only the fill value. The time units count
from the earliest valid time of the file; level coordinates carry their own typeOfLevel;
the grid's coordinates and CF grid mapping follow from the GDS keys. Without netCDF4,
ecCodes or the file: exit 77 (a skip), or 1 where REQUIRE is 1."""
import datetime
import os
import subprocess
import sys
import tempfile

FILL = 9.999e20
SKIP = 77
# Every filter choice: each writes chunks straight through HDF5, the fields' own octets or
# the chunks the workers filtered.
FILTERS = ([], ["-deflate", "1"], ["-shuffle"], ["-deflate", "1", "-shuffle"])
# Keys a split variable carries as GRIB_<key>: it holds only records of that value.
SPLIT_KEYS = ("timeRangeIndicator", "stepRange", "unitOfTimeRange", "P1", "P2",
              "generatingProcessIdentifier", "marsClass", "marsStream", "marsType",
              "experimentVersionNumber", "localDefinitionNumber")
# CF units and direction of the level numbers as GRIB codes them.
LEVEL_UNITS = {"isobaricInhPa": ("hPa", "down"), "heightAboveGround": ("m", "up"),
               "depthBelowLandLayer": ("cm", "down")}
SPHERE = 6367470.0
OBLATE = (6378160.0, 6356775.0)  # IAU 1965, GRIB1's oblate Earth

dovix, grib, require = sys.argv[1], sys.argv[2], sys.argv[3] == "1"


def missing(reason):
    print(reason + (", and CI requires it" if require else ": skipped"))
    sys.exit(1 if require else SKIP)


try:
    import eccodes
    import netCDF4
    import numpy as np
except ImportError as e:
    missing(f"/usr/bin/python3 lacks a peer module ({e.name}: python3-eccodes, "
            f"python3-netcdf4)")
if not os.path.exists(grib):
    missing(f"no shared data {grib} (set DOVIX_SHARED_DIR)")

problems = []


def when(date, time):
    return datetime.datetime(date // 10000, date // 100 % 100, date % 100, time // 100,
                             time % 100)


def read_records():
    """ecCodes' keys and values of each record, values as float32 in file order."""
    records = []
    with open(grib, "rb") as f:
        while (h := eccodes.codes_grib_new_from_file(f)) is not None:
            try:
                get = lambda key: eccodes.codes_get(h, key)
                has = lambda key: bool(eccodes.codes_is_defined(h, key))
                number = lambda key: eccodes.codes_get(h, key, int)
                r = {"record": len(records) + 1}
                for key in ("typeOfLevel", "stepType", "gridType"):
                    r[key] = get(key)
                # As numbers: ecCodes gives some of these as codes ("sfc") by default.
                for key in ("indicatorOfParameter", "table2Version", "indicatorOfTypeOfLevel",
                            "level", "dataDate", "dataTime", "validityDate", "validityTime",
                            "numberOfPoints"):
                    r[key] = number(key)
                r["number"] = number("number") if has("number") else None
                # A MISSING level is -1 in the file.
                if eccodes.codes_is_missing(h, "level"):
                    r["level"] = -1
                r["split"] = {k: get(k) for k in SPLIT_KEYS if has(k)}
                r["reference"] = when(r["dataDate"], r["dataTime"])
                r["valid"] = when(r["validityDate"], r["validityTime"])
                r["step"] = (r["valid"] - r["reference"]).total_seconds()
                eccodes.codes_set(h, "missingValue", FILL)
                values = np.asarray(eccodes.codes_get_values(h), dtype=np.float32)
                r["column_major"] = has("jPointsAreConsecutive") and get("jPointsAreConsecutive")
                if r["column_major"]:
                    # Stored column by column: the file holds rows.
                    values = values.reshape(get("Ni"), get("Nj")).T.ravel()
                r["values"] = values
                r["lat"] = np.asarray(eccodes.codes_get_array(h, "latitudes"))
                r["lon"] = np.asarray(eccodes.codes_get_array(h, "longitudes"))
                gds = {}
                for key in ("Ni", "Nj", "Nx", "Ny", "projectionCentreFlag",
                            "orientationOfTheGridInDegrees", "LoVInDegrees", "Latin1InDegrees",
                            "Latin2InDegrees", "LaDInDegrees", "DxInMetres", "DyInMetres",
                            "DiInMetres", "DjInMetres", "earthIsOblate", "iScansNegatively",
                            "jScansPositively", "latitudeOfFirstGridPointInDegrees",
                            "longitudeOfFirstGridPointInDegrees",
                            "latitudeOfSouthernPoleInDegrees",
                            "longitudeOfSouthernPoleInDegrees"):
                    if has(key):
                        gds[key] = get(key)
                r["gds"] = gds
                r["gds_key"] = (repr(sorted(gds.items())), r["lat"].tobytes(), r["lon"].tobytes())
                records.append(r)
            finally:
                eccodes.codes_release(h)
    return records


def time_decoder(var):
    """Seconds of each value of a time variable -> datetime, from its own units."""
    unit, since = var.units.split(" since ")
    origin = datetime.datetime.strptime(since, "%Y-%m-%d %H:%M:%S")
    scale = {"hours": 3600, "seconds": 1}[unit]
    if var.calendar not in ("proleptic_gregorian", "standard", "gregorian"):
        problems.append(f"{var.name}: calendar {var.calendar}")
    return lambda v: origin + datetime.timedelta(seconds=float(v) * scale)


def kind_of(var):
    """What a coordinate variable tells of a record: time, reference, step, member, level."""
    a = var.ncattrs()
    name = var.getncattr("standard_name") if "standard_name" in a else ""
    if name == "time":
        return "time"
    if name == "forecast_reference_time":
        return "reference"
    if name == "forecast_period":
        return "step"
    if name == "realization":
        return "member"
    if "GRIB_indicatorOfTypeOfLevel" in a:
        return "level"
    return None


def matches(var, value, r, why):
    """Whether coordinate `var` with `value` at a cell names record r; `why` takes the
    reason where a level coordinate is of another type of level."""
    kind = kind_of(var)
    if kind == "time":
        return time_decoder(var)(value) == r["valid"]
    if kind == "reference":
        return time_decoder(var)(value) == r["reference"]
    if kind == "step":
        scale = {"hours": 3600, "seconds": 1}[var.units]
        return float(value) * scale == r["step"]
    if kind == "member":
        return r["number"] is not None and int(value) == r["number"]
    if kind == "level":
        # A level coordinate is of one type of level.
        if (var.GRIB_indicatorOfTypeOfLevel != r["indicatorOfTypeOfLevel"]
                or var.long_name != r["typeOfLevel"]):
            why.append(f"level coordinate {var.name} is of {var.long_name} "
                       f"({var.GRIB_indicatorOfTypeOfLevel}), not {r['typeOfLevel']} "
                       f"({r['indicatorOfTypeOfLevel']})")
            return False
        return float(value) == float(r["level"])
    return False


def data_variables(ds):
    return [v for v in ds.variables.values() if "GRIB_paramId" in v.ncattrs()]


def axes_of(ds, v):
    """The leading (non-grid) dimensions of v with their coordinate variables, and the
    auxiliary coordinates it names that are not latitude or longitude."""
    lead = []
    for d in v.dimensions:
        c = ds.variables.get(d)
        if c is None or kind_of(c) is None:
            break
        lead.append((d, c))
    aux = [ds.variables[n] for n in getattr(v, "coordinates", "").split()
           if kind_of(ds.variables[n]) is not None]
    return lead, aux


def candidates(ds, r):
    for v in data_variables(ds):
        a = v.ncattrs()
        if (v.GRIB_indicatorOfParameter != r["indicatorOfParameter"]
                or v.GRIB_table2Version != r["table2Version"]
                or v.GRIB_indicatorOfTypeOfLevel != r["indicatorOfTypeOfLevel"]
                or v.GRIB_stepType != r["stepType"] or v.GRIB_gridType != r["gridType"]):
            continue
        if any(str(r["split"].get(k)) != str(v.getncattr("GRIB_" + k))
               for k in SPLIT_KEYS if "GRIB_" + k in a):
            continue
        lead, aux = axes_of(ds, v)
        has_member = any(kind_of(c) == "member" for _, c in lead) or any(
            kind_of(c) == "member" for c in aux)
        if has_member != (r["number"] is not None):
            continue
        yield v


def cell_of(ds, v, r, why):
    """The indices of the leading dimensions of v whose coordinates name record r, checked
    against its auxiliary coordinates too; None (and the reason in `why`) where none does."""
    lead, aux = axes_of(ds, v)
    index = []
    for d, c in lead:
        found = [i for i, x in enumerate(c[:]) if matches(c, x, r, why)]
        if len(found) != 1:
            why.append(f"{v.name}: {len(found)} values of {d} name the record")
            return None
        index.append(found[0])
    at = dict(zip([d for d, _ in lead], index))
    kinds = {kind_of(c) for _, c in lead}
    for c in aux:
        if not all(d in at for d in c.dimensions):
            why.append(f"{v.name}: coordinate {c.name} {c.dimensions} is not along its "
                       f"dimensions")
            return None
        value = c[tuple(at[d] for d in c.dimensions)] if c.dimensions else c[...]
        if not matches(c, value, r, why):
            why.append(f"{v.name} cell {tuple(index)}: {c.name} is {float(value)}")
            return None
        kinds.add(kind_of(c))
    need = {"time", "level"} | ({"member"} if r["number"] is not None else set())
    if not need <= kinds:
        why.append(f"{v.name}: no {sorted(need - kinds)} coordinate")
        return None
    return tuple(index)


def same_values(got, want):
    """Equal missing points, and values as ecCodes' to a few units in the last place."""
    fill = want == np.float32(FILL)
    if not np.array_equal(got == np.float32(FILL), fill):
        return False
    g, w = got[~fill].astype(np.float64), want[~fill].astype(np.float64)
    scale = np.abs(w).max() if w.size else 0.0
    return bool(np.all(np.abs(g - w) <= 4e-7 * np.maximum(np.abs(w), 1e-3 * scale)))


def check_times(ds, records):
    """The origin is the earliest valid time: the least value of every time coordinate is 0;
    a 2D valid time is its reference time plus its step."""
    times = [v for v in ds.variables.values() if kind_of(v) == "time"]
    valid = {r["valid"] for r in records}
    least = None
    for t in times:
        values = np.asarray(t[:], dtype=np.float64)
        least = values.min() if least is None else min(least, values.min())
        decode = time_decoder(t)
        if t.ndim == 1:
            for x in values:
                if decode(x) not in valid:
                    problems.append(f"{t.name}: {decode(x)} is the valid time of no record")
            continue
        ref = ds.variables[t.dimensions[0]]
        step = ds.variables[t.dimensions[1]]
        scale = {"hours": 3600, "seconds": 1}[step.units]
        for i, rv in enumerate(ref[:]):
            for j, sv in enumerate(step[:]):
                want = time_decoder(ref)(rv) + datetime.timedelta(seconds=float(sv) * scale)
                if decode(values[i, j]) != want:
                    problems.append(f"{t.name}[{i}, {j}] is {decode(values[i, j])}, not "
                                    f"{want} (reference plus step)")
    if least is not None and least != 0:
        problems.append(f"time units '{times[0].units}': the earliest time is {least}, not 0")


def grid_problems(ds, v, r):
    """How the coordinates of v's points differ from ecCodes' (or, for projections, from
    the GDS: La1/Lo1, the grid lengths and the CF grid mapping)."""
    names = getattr(v, "coordinates", "").split() + list(v.dimensions)
    coords = [ds.variables[n] for n in names if n in ds.variables]
    lat = [c for c in coords if getattr(c, "standard_name", "") == "latitude"]
    lon = [c for c in coords if getattr(c, "standard_name", "") == "longitude"]
    if len(lat) != 1 or len(lon) != 1:
        return [f"{v.name}: latitude {[c.name for c in lat]}, longitude {[c.name for c in lon]}"]
    lat, lon = lat[0], lon[0]
    # 1D latitude and longitude of their own dimensions span the rows and columns.
    rows = lat.dimensions == (lat.name,) and lon.dimensions == (lon.name,)
    lat, lon = np.asarray(lat[:], dtype=np.float64), np.asarray(lon[:], dtype=np.float64)
    # CF coordinates are monotonic (xarray's nearest selection needs it).
    step = np.diff(lon) if rows else np.array([])
    if step.size and not ((step > 0).all() or (step < 0).all()):
        return [f"{v.name}: longitude not monotonic: {lon[:2]} ... {lon[-2:]}"]
    if rows:
        lat, lon = np.meshgrid(lat, lon, indexing="ij")
    lat, lon = lat.ravel(), lon.ravel()
    g = r["gds"]
    want_lat, want_lon = r["lat"], r["lon"]
    if r["column_major"]:
        want_lat = want_lat.reshape(g["Ni"], g["Nj"]).T.ravel()
        want_lon = want_lon.reshape(g["Ni"], g["Nj"]).T.ravel()
    if lat.size != r["numberOfPoints"]:
        return [f"{v.name}: {lat.size} points, not {r['numberOfPoints']}"]
    gm = getattr(v, "grid_mapping", None)
    if gm is None or r["gridType"] == "rotated_ll":
        # ecCodes rounds rotated coordinates to some 4e-6 degrees.
        tolerance = 1e-5 if r["gridType"] == "rotated_ll" else 1e-6
        dlat = np.abs(lat - want_lat).max()
        dlon = np.abs((lon - want_lon + 180) % 360 - 180).max()
        if dlat > tolerance or dlon > tolerance:
            return [f"{v.name}: coordinates differ from ecCodes' by {dlat}, {dlon} degrees"]
        return mapping_problems(ds, ds.variables[gm], v, r) if gm else []
    # ecCodes misplaces points of some projections: the first point is La1/Lo1.
    dlon = (lon[0] - g["longitudeOfFirstGridPointInDegrees"] + 180) % 360 - 180
    if abs(lat[0] - g["latitudeOfFirstGridPointInDegrees"]) > 1e-6 or abs(dlon) > 1e-6:
        return [f"{v.name}: first point {lat[0]}, {lon[0]}, not La1/Lo1 "
                f"{g['latitudeOfFirstGridPointInDegrees']}, "
                f"{g['longitudeOfFirstGridPointInDegrees']}"]
    return mapping_problems(ds, ds.variables[gm], v, r)


def mapping_problems(ds, crs, v, r):
    g = r["gds"]
    found = []
    a = {n: crs.getncattr(n) for n in crs.ncattrs()}
    want = {}
    if r["gridType"] == "polar_stereographic":
        # Octet 27 bit 0x80: the south pole is on the plane; true at 60 degrees of it.
        h = -1.0 if g["projectionCentreFlag"] & 0x80 else 1.0
        want = {"grid_mapping_name": "polar_stereographic",
                "latitude_of_projection_origin": 90.0 * h, "standard_parallel": 60.0 * h,
                "straight_vertical_longitude_from_pole": g["orientationOfTheGridInDegrees"]}
    elif r["gridType"] == "lambert":
        # The cone's apex is at the pole on the side of its standard parallels.
        h = 1.0 if g["Latin1InDegrees"] + g["Latin2InDegrees"] > 0 else -1.0
        want = {"grid_mapping_name": "lambert_conformal_conic",
                "standard_parallel": [g["Latin1InDegrees"], g["Latin2InDegrees"]],
                "longitude_of_central_meridian": g["LoVInDegrees"],
                "latitude_of_projection_origin": 90.0 * h}
    elif r["gridType"] == "mercator":
        want = {"grid_mapping_name": "mercator", "standard_parallel": g["LaDInDegrees"]}
    elif r["gridType"] == "rotated_ll":
        north = g["longitudeOfSouthernPoleInDegrees"] + 180.0
        want = {"grid_mapping_name": "rotated_latitude_longitude",
                "grid_north_pole_latitude": -g["latitudeOfSouthernPoleInDegrees"],
                "grid_north_pole_longitude": north - 360.0 if north > 180.0 else north}
    if r["gridType"] != "rotated_ll":
        if g.get("earthIsOblate"):
            want["semi_major_axis"], want["semi_minor_axis"] = OBLATE
        else:
            want["earth_radius"] = SPHERE
        # The x and y of the points step by the GDS's grid lengths.
        dx = g.get("DxInMetres", g.get("DiInMetres"))
        dy = g.get("DyInMetres", g.get("DjInMetres"))
        x = np.asarray(ds.variables[v.dimensions[-1]][:], dtype=np.float64)
        y = np.asarray(ds.variables[v.dimensions[-2]][:], dtype=np.float64)
        sx = -1 if g.get("iScansNegatively") else 1
        sy = 1 if g.get("jScansPositively") else -1
        if x.size > 1 and np.abs(np.diff(x) - sx * dx).max() > 1e-3:
            found.append(f"{v.name}: x steps {np.diff(x)[:3]}, not {sx * dx} m")
        if y.size > 1 and np.abs(np.diff(y) - sy * dy).max() > 1e-3:
            found.append(f"{v.name}: y steps {np.diff(y)[:3]}, not {sy * dy} m")
    for name, value in want.items():
        got = a.get(name)
        if isinstance(value, str):
            ok = got == value
        else:
            ok = got is not None and np.allclose(np.atleast_1d(got), np.atleast_1d(value),
                                                 rtol=0, atol=1e-9)
        if not ok:
            found.append(f"{crs.name}: {name} = {got}, not {value} (from the GDS)")
    return found


def check_file(path, records, options):
    ds = netCDF4.Dataset(path)
    ds.set_auto_mask(False)
    deflate = int(options[options.index("-deflate") + 1]) if "-deflate" in options else 0
    shuffle = "-shuffle" in options
    variables = data_variables(ds)
    data = {v.name: np.asarray(v[:]) for v in variables}
    filled = {v.name: {} for v in variables}
    for v in variables:
        f = v.filters()
        if bool(f["zlib"]) != (deflate > 0) or bool(f["shuffle"]) != shuffle or (
                deflate and f["complevel"] != deflate):
            problems.append(f"{v.name}: zlib {f['zlib']} (level {f['complevel']}), shuffle "
                            f"{f['shuffle']}, not as asked")
    check_times(ds, records)
    grids = {}  # (variable, record) -> problems of the grid, by the record's GDS
    for r in records:
        placed, why = [], []
        for v in candidates(ds, r):
            cell = cell_of(ds, v, r, why)
            if cell is None:
                continue
            key = (v.name, r["gds_key"])
            if key not in grids:
                grids[key] = grid_problems(ds, v, r)
            if grids[key]:
                why += grids[key]
                continue
            got = data[v.name][cell].ravel()
            if got.size != r["values"].size or not same_values(got, r["values"]):
                why.append(f"{v.name} cell {cell}: {got[:3]} ..., not ecCodes' "
                           f"{r['values'][:3]} ...")
                continue
            placed.append((v, cell))
        # Records of equal values on equal grids fit each other's cells: each takes one.
        free = [(v, cell) for v, cell in placed if cell not in filled[v.name]]
        if not free:
            problems.append(f"record {r['record']} ({r['typeOfLevel']} {r['level']}, valid "
                            f"{r['valid']}, step {r['step'] / 3600} h, member {r['number']}): in "
                            f"no cell of its own with its coordinates and values"
                            + "".join(f"; {w}" for w in dict.fromkeys(why[:4]))
                            + "".join(f"; cell {c} of {v.name} is record {filled[v.name][c]}'s"
                                      for v, c in placed[:2]))
            continue
        v, cell = free[0]
        filled[v.name][cell] = r["record"]
    # A cell no record fills holds only the fill value.
    for v in variables:
        lead, _ = axes_of(ds, v)
        values = data[v.name].reshape(
            [ds.dimensions[d].size for d, _ in lead] + [-1]) if lead else data[v.name][None]
        for cell in np.ndindex(*values.shape[:-1]):
            if cell not in filled[v.name] and lead and np.any(values[cell] != np.float32(FILL)):
                problems.append(f"{v.name} cell {cell} holds values but no record belongs there")
    # Levels and members of a dimension are those of its variable's records.
    for v in variables:
        lead, _ = axes_of(ds, v)
        own = [r for r in records if r["record"] in filled[v.name].values()]
        for d, c in lead:
            kind = kind_of(c)
            key = {"level": "level", "member": "number", "reference": "reference",
                   "step": "step"}.get(kind)
            if key is None:
                continue
            got = sorted(c[:].tolist()) if kind in ("level", "member", "step") else None
            if kind == "step":
                scale = {"hours": 3600, "seconds": 1}[c.units]
                got = sorted(x * scale for x in c[:])
            if kind == "reference":
                got = sorted(time_decoder(c)(x) for x in c[:])
            want = sorted({r[key] for r in own})
            if got != want:
                problems.append(f"{v.name}: {c.name} is {got}, not its records' {want}")
    for c in ds.variables.values():
        units = LEVEL_UNITS.get(getattr(c, "long_name", "")) if kind_of(c) == "level" else None
        if units and (c.units, c.positive) != units:
            problems.append(f"{c.name}: units {c.units}, positive {c.positive}, not {units}")
    ds.close()
    return sum(len(f) for f in filled.values())


def main():
    records = read_records()
    name = os.path.basename(grib)
    with tempfile.TemporaryDirectory() as folder:
        for options in FILTERS:
            target = os.path.join(folder, "out.nc")
            run = subprocess.run([dovix, grib, "-netcdf", "-o", target] + options,
                                 capture_output=True, text=True)
            label = " ".join(options) or "no filter"
            before = len(problems)
            if run.returncode != 0:
                problems.append(f"status {run.returncode}: {run.stderr.strip()}")
            else:
                placed = check_file(target, records, options)
                print(f"{name} ({label}): {placed} of {len(records)} records in their cells")
            for p in problems[before:before + 20]:
                print(f"{name} ({label}): {p}")
            if len(problems) - before > 20:
                print(f"{name} ({label}): ... {len(problems) - before - 20} more")
    sys.exit(1 if problems else 0)


main()
