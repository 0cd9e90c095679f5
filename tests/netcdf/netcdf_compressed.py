#!/usr/bin/python3
"""netcdf_compressed.py DOVIX GRIB REQUIRE: the readers of netCDF decode a compressed
-netcdf file to the floats of the uncompressed one, at every deflate level with and
without shuffle (and shuffle alone), and the file declares its filters.

The chunks of a compressed file are filtered by dovix's workers and stored as they come;
the readers undo the filters the variables declare. ncdump's text of the whole file and
netCDF4's raw floats (bit for bit, fill values included) must be the uncompressed
file's; xarray, cdo (where it reads the file's variables) and nccopy's copy without
filters agree too, at a few of the settings. ncdump -hs must show each data variable's
_DeflateLevel and _Shuffle as asked. Without the readers or the file: exit 77 (a skip),
or 1 where REQUIRE is 1."""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
dovix, grib, require = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3] == "1"


def missing(reason):
    print(reason + (", and CI requires it" if require else ": skipped"))
    sys.exit(1 if require else SKIP)


try:
    import netCDF4
    import numpy as np
    import xarray
except ImportError as e:
    missing(f"/usr/bin/python3 lacks a reader module ({e.name}: python3-netcdf4, python3-xarray)")
for tool in ("ncdump", "nccopy", "cdo"):
    if shutil.which(tool) is None:
        missing(f"no {tool} (netcdf-bin, cdo)")
if not os.path.exists(grib):
    missing(f"no shared data {grib} (set DOVIX_SHARED_DIR)")

# Every level with and without shuffle, and shuffle alone; the other readers at these.
SETTINGS = [(level, shuffle) for level in range(10) for shuffle in (False, True)
            if level > 0 or shuffle]
OTHER_READERS = {(1, False), (9, True), (0, True)}
problems = []


def run(*command, cwd=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)}: exit {done.returncode}\n{done.stderr}")
    return done.stdout


def convert(folder, level, shuffle):
    """The file out.nc in `folder`: the same name, and so the same ncdump text and
    history, for every setting."""
    os.makedirs(folder)
    options = (["-deflate", str(level)] if level else []) + (["-shuffle"] if shuffle else [])
    subprocess.run([dovix, grib, "-netcdf", *options, "-o", "out.nc"], cwd=folder,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(folder, "out.nc")
    if not os.path.exists(path):
        raise SystemExit(f"dovix -netcdf {' '.join(options)} made no file")
    return path


def data_variables(path):
    with netCDF4.Dataset(path) as nc:
        return [name for name, v in nc.variables.items() if "GRIB_paramId" in v.ncattrs()]


def raw_floats(path):
    """Every variable's values as stored, fill values unmasked, as octets."""
    with netCDF4.Dataset(path) as nc:
        nc.set_auto_maskandscale(False)
        return {name: np.ascontiguousarray(v[...]).tobytes() for name, v in nc.variables.items()}


def xarray_values(path):
    with xarray.open_dataset(path, decode_times=False) as ds:
        return {name: ds[name].values.copy() for name in ds.data_vars}


def cdo_values(path):
    done = subprocess.run(["cdo", "-s", "outputf,%.9g,1", path], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else ""


def check_filters(path, label, level, shuffle):
    header = run("ncdump", "-hs", path)
    with netCDF4.Dataset(path) as nc:
        for name in data_variables(path):
            # ncdump writes a name that starts with a digit with a backslash.
            shown = "\\" + name if name[0].isdigit() else name
            deflate_line = f"{shown}:_DeflateLevel = {level} ;"
            shuffle_line = f'{shown}:_Shuffle = "true" ;'
            if (deflate_line in header) != (level > 0):
                problems.append(f"{label}: {name} {'lacks' if level else 'has'} _DeflateLevel "
                                f"{level} in ncdump -hs")
            if (shuffle_line in header) != shuffle:
                problems.append(f"{label}: {name} {'lacks' if shuffle else 'has'} _Shuffle")
            filters = nc.variables[name].filters()
            if bool(filters.get("zlib")) != (level > 0) or bool(filters.get("shuffle")) != shuffle \
                    or (level > 0 and filters.get("complevel") != level):
                problems.append(f"{label}: {name}: netCDF4 reads the filters {filters}")


with tempfile.TemporaryDirectory() as folder:
    plain = convert(os.path.join(folder, "plain"), 0, False)
    names = data_variables(plain)
    if not names:
        raise SystemExit(f"{grib}: no data variables in the uncompressed file")
    plain_text = run("ncdump", plain)
    plain_raw = raw_floats(plain)
    plain_xarray = xarray_values(plain)
    plain_cdo = cdo_values(plain)
    if not plain_cdo:
        print("cdo reads no variable of this file (it takes at most 4 dimensions): "
              "its comparison is left out")
    for level, shuffle in SETTINGS:
        label = f"-deflate {level}" + (" -shuffle" if shuffle else "")
        path = convert(os.path.join(folder, f"{level}{'s' if shuffle else ''}"), level, shuffle)
        check_filters(path, label, level, shuffle)
        if run("ncdump", path) != plain_text:
            problems.append(f"{label}: ncdump differs from the uncompressed file's")
        raw = raw_floats(path)
        for name, octets in plain_raw.items():
            if raw.get(name) != octets:
                problems.append(f"{label}: netCDF4 reads other values of {name}")
        if (level, shuffle) not in OTHER_READERS:
            continue
        values = xarray_values(path)
        for name in names:
            if not np.array_equal(values[name], plain_xarray[name], equal_nan=True):
                problems.append(f"{label}: xarray reads other values of {name}")
        if plain_cdo and cdo_values(path) != plain_cdo:
            problems.append(f"{label}: cdo reads other values")
        # nccopy undoes the filters (-d 0 and no shuffle): the copy reads the same.
        copy_folder = os.path.join(folder, f"copy{level}")
        os.makedirs(copy_folder)
        run("nccopy", "-d", "0", path, os.path.join(copy_folder, "out.nc"))
        if run("ncdump", os.path.join(copy_folder, "out.nc")) != plain_text:
            problems.append(f"{label}: nccopy's copy reads other values")

for p in problems:
    print("FAIL:", p)
print(f"{grib}: {len(SETTINGS)} filter settings, {len(names)} data variables, "
      f"{len(problems)} problems")
sys.exit(1 if problems else 0)
