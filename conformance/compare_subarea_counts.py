#!/usr/bin/env python3
"""Counts the points of quasi-regular Gaussian sub-areas as ecCodes does.

Builds records with ecCodes from its GRIB1 samples: a rotated reduced Gaussian (type 14)
sub-area over longitudes 0 to 40, octahedral O400 fields whose Lo2 is 359.775 (360 less
360 / 1600, a sub-area to ecCodes) or 359.777 (whole rows), with and without rows short of
the poles, bands of whole N320 rows whose Lo2 lies within or past 0.001 degrees of 360 less
a step, constant (0 bits per value) and with values and a bitmap. For each, ecCodes'
numberOfValues, numberOfCodedValues and the lines of grib_get_data must all be dovix's
count: the nxny of -V, the grid line of -text, the lines of -csv and -json's numberOfValues;
for the grids ecCodes does not rotate, the -csv coordinates must be ecCodes' within 1e-5
degrees.

usage: compare_subarea_counts.py DOVIX
Needs python3-eccodes, numpy and ecCodes' grib_get_data (run with /usr/bin/python3).
"""

import json
import os
import re
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np


def run(args):
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def octahedral_pl(n):
    north = [20 + 4 * k for k in range(n)]
    return north + north[::-1]


def sample_pl(sample):
    h = ec.codes_grib_new_from_samples(sample)
    pl = [int(p) for p in ec.codes_get_array(h, "pl")]
    ec.codes_release(h)
    return pl


def field(h, count, constant=False):
    """Values for `count` points, every fifth missing under a bitmap (constant: 0 bits)."""
    values = np.full(count, 5.0) if constant else 250.0 + 40.0 * np.sin(np.arange(count) * 0.013)
    if not constant:
        ec.codes_set(h, "bitsPerValue", 16)
    ec.codes_set(h, "bitmapPresent", 1)
    ec.codes_set_double(h, "missingValue", 9999.0)
    values[::5] = 9999.0
    # Values set after the width and the bitmap, so that the record is consistent.
    ec.codes_set_values(h, values)


def build(path, sample, n, rows, first_row, lo2, values=None, lo1=0.0):
    """A record of the PL rows `rows` from Gaussian row `first_row` (from the north), of 0
    bits per value; with `values` "points" 16-bit values for the points ecCodes counts,
    "list" 16-bit values for every point of the list's whole rows, "constant list" a
    constant field (0 bits) under a bitmap of the whole rows, the last two set before the
    longitudes are."""
    latitudes = ec.codes_get_gaussian_latitudes(n)
    h = ec.codes_grib_new_from_samples(sample)
    ec.codes_set(h, "Nj", len(rows))
    ec.codes_set_array(h, "pl", rows)
    ec.codes_set(h, "latitudeOfFirstGridPointInDegrees", round(latitudes[first_row], 3))
    ec.codes_set(h, "latitudeOfLastGridPointInDegrees",
                 round(latitudes[first_row + len(rows) - 1], 3))
    if values in ("list", "constant list"):
        field(h, sum(rows), values == "constant list")
    ec.codes_set(h, "longitudeOfFirstGridPointInDegrees", lo1)
    ec.codes_set(h, "longitudeOfLastGridPointInDegrees", lo2)
    if values == "points":
        field(h, int(ec.codes_get(h, "numberOfDataPoints")))
    with open(path, "wb") as f:
        f.write(ec.codes_get_message(h))
    ec.codes_release(h)


def cases(work):
    """(name, path, coordinates) of the built records; coordinates is "eccodes" where
    ecCodes' coordinates are the reference, "rule" where its iterator cuts rows that its
    count keeps whole (a band of rows whose Lo2 is within 0.001 degrees of 360 less a step:
    the rows are whole circles from La1, section 6 of the geometry note), and None for a
    rotated grid (ecCodes does not unrotate it)."""
    n320 = sample_pl("reduced_gg_pl_320_grib1")
    o400 = octahedral_pl(400)
    made = []

    def add(name, coordinates, *args, kinds=(None, "points"), **kwargs):
        texts = {None: ", 0 bits", "points": ", 16 bits and a bitmap",
                 "list": ", 16 bits and a bitmap of the whole rows",
                 "constant list": ", 0 bits and a bitmap of the whole rows"}
        for values in kinds:
            path = os.path.join(work, f"case{len(made)}.grb")
            build(path, *args, values=values, **kwargs)
            made.append((name + texts[values], path, coordinates, args))

    add("rotated N320 sub-area 0-40, 150 rows", None, "reduced_rotated_gg_pl_320_grib1", 320,
        n320[220:370], 220, 40.0)
    add("O400, Lo2 359.775", "eccodes", "reduced_gg_pl_400_grib1", 400, o400, 0, 359.775)
    # Values that the list adds up to make whole rows whatever the longitudes say; ecCodes'
    # iterator still cuts the rows there, so its count is the reference, and the rule.
    add("O400, Lo2 359.775", "rule", "reduced_gg_pl_400_grib1", 400, o400, 0, 359.775,
        kinds=("list", "constant list"))
    add("N320 band of 200 rows, longitudes 36.233-46.185", None, "reduced_gg_pl_320_grib1", 320,
        n320[100:300], 100, 46.185, lo1=36.233, kinds=("list",))
    add("O400 two rows short of each pole, Lo2 359.775", "eccodes", "reduced_gg_pl_400_grib1",
        400, o400[2:-2], 2, 359.775)
    add("O400, Lo2 359.777", "eccodes", "reduced_gg_pl_400_grib1", 400, o400, 0, 359.777)
    add("O400 two rows short of each pole, Lo2 359.777", "rule", "reduced_gg_pl_400_grib1", 400,
        o400[2:-2], 2, 359.777)
    add("N320 band of 200 rows, Lo2 359.718", "rule", "reduced_gg_pl_320_grib1", 320,
        n320[100:300], 100, 359.718)
    add("N320 band of 200 rows, Lo2 359.717", "eccodes", "reduced_gg_pl_320_grib1", 320,
        n320[100:300], 100, 359.717)
    add("N320 band of 200 rows, Lo1 0.1", "eccodes", "reduced_gg_pl_320_grib1", 320,
        n320[100:300], 100, 359.718, lo1=0.1)
    return made


def whole_rows(n, rows, first_row):
    """The coordinates of whole latitude circles from Gaussian row `first_row` on."""
    latitudes = ec.codes_get_gaussian_latitudes(n)
    lats = np.concatenate([np.full(p, latitudes[first_row + j]) for j, p in enumerate(rows)])
    lons = np.concatenate([np.arange(p) * (360.0 / p) for p in rows])
    return lats, lons


def eccodes_counts(path):
    with open(path, "rb") as f:
        h = ec.codes_grib_new_from_file(f)
    counts = {key: ec.codes_get(h, key)
              for key in ("numberOfPoints", "numberOfValues", "numberOfCodedValues",
                          "numberOfMissing")}
    lats = ec.codes_get_array(h, "latitudes")
    lons = ec.codes_get_array(h, "longitudes")
    ec.codes_release(h)
    # -m: the missing points are printed too (as "missing").
    status, out, _ = run(["grib_get_data", "-m", "missing", path])
    counts["grib_get_data lines"] = len(out.splitlines()) - 1 if status == 0 else -1
    return counts, lats, lons


def dovix_counts(dovix, path, work):
    counts = {}
    status, out, err = run([dovix, path, "-V"])
    found = re.search(r"nxny (\d+)", out)
    counts["-V nxny"] = int(found.group(1)) if status == 0 and found else -1
    text = os.path.join(work, "dump.txt")
    status, _, _ = run([dovix, path, "-d", "1", "-text", "-o", text])
    with open(text) as f:
        words = f.readline().split() if status == 0 else []
    counts["-text grid line"] = int(words[0]) if words and words[1:] == ["1"] else -1
    csv = os.path.join(work, "dump.csv")
    status, _, _ = run([dovix, path, "-d", "1", "-csv", "-nh", "-o", csv])
    points = np.loadtxt(csv, delimiter=",", usecols=(0, 1), ndmin=2) if status == 0 else None
    counts["-csv lines"] = len(points) if points is not None else -1
    status, out, _ = run([dovix, path, "-json"])
    keys = json.loads(out) if status == 0 else {}
    return counts, keys, points


def compare(dovix, work, path, coordinates, args):
    """The faults of dovix's counts and coordinates against ecCodes' (empty when none)."""
    expected, lats, lons = eccodes_counts(path)
    points = expected["numberOfPoints"]
    counts, keys, found = dovix_counts(dovix, path, work)
    faults = [f"{key} {count}" for key, count in counts.items() if count != points]
    # ecCodes' own counts agree: the points it iterates, its coded values and missing ones.
    if expected["grib_get_data lines"] != points:
        faults.append(f"grib_get_data lines {expected['grib_get_data lines']}")
    if expected["numberOfCodedValues"] + expected["numberOfMissing"] != points:
        faults.append("ecCodes' coded values and missing points are not its points")
    for key in ("numberOfPoints", "numberOfValues", "numberOfCodedValues", "numberOfMissing"):
        if keys.get(key) != expected[key]:
            faults.append(f"-json {key} {keys.get(key)}, ecCodes {expected[key]}")
    if faults or coordinates is None:
        return points, faults
    if coordinates == "rule":
        lats, lons = whole_rows(args[1], args[2], args[3])
    far = max(np.max(np.abs(found[:, 0] - lats)), np.max(np.abs(found[:, 1] - lons)))
    if far > 1e-5:
        faults.append(f"coordinates {far:g} degrees from the reference")
    return points, faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    dovix = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        made = cases(work)
        for name, path, coordinates, args in made:
            points, faults = compare(dovix, work, path, coordinates, args)
            print(f"  {name}: {points} points" + ("" if not faults else ": " + "; ".join(faults)))
            failures += bool(faults)
    print(f"sub-area counts: {len(made)} records against ecCodes, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
