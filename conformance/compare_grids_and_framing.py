#!/usr/bin/env python3
"""Checks dovix against ecCodes on quasi-regular grids and on records past 8 MiB.

1. Every quasi-regular record (one with a PL list) of the GRIB files in the data folders,
   and records re-encoded by ecCodes from its samples: reduced Gaussian N32 and N80, an
   octahedral grid, a thinned lat/lon grid, a rotated reduced Gaussian grid and Gaussian
   sub-areas, each also with a bitmap. dovix dumps each record (-p, -ieee -nh) and must give exactly ecCodes' values
   rounded to single precision, as many as ecCodes gives, with its missing value at the
   points ecCodes marks missing, and end with status 0.
2. A file of [small record, large record, 100 zero octets, small record], the large one a
   3600 x 1801 grid at 24 bits that ecCodes frames with the large-record coding: -ppos gives
   the three positions ecCodes gives, -s lists three records with status 0, a -grib copy of
   the large record equals its octets and its -ieee values equal ecCodes'.

usage: compare_grids_and_framing.py DOVIX DATA_DIR [DATA_DIR ...]
Needs python3-eccodes and numpy (run with /usr/bin/python3).
"""

import os
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np

MISSING_VALUE = np.float32(9.999e20)


def run(args):
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def eccodes_values(handle):
    """The values as float32 and the mask of missing points (empty when no bitmap)."""
    values = ec.codes_get_values(handle)
    missing = np.zeros(len(values), dtype=bool)
    if ec.codes_get(handle, "bitmapPresent"):
        missing = values == ec.codes_get_double(handle, "missingValue")
    return values.astype(np.float32), missing


def dovix_values(dovix, path, position, work):
    out = os.path.join(work, "values.ieee")
    status, _, err = run([dovix, path, "-p", str(position), "-ieee", "-nh", "-o", out])
    values = np.fromfile(out, dtype=">f4") if os.path.exists(out) else np.zeros(0, ">f4")
    return status, err, values.astype(np.float32)


def compare_record(dovix, path, position, handle, work):
    """An empty list when dovix gives ecCodes' values, else the differences found."""
    expected, missing = eccodes_values(handle)
    status, err, got = dovix_values(dovix, path, position, work)
    faults = []
    if status != 0:
        faults.append(f"status {status}: {err.strip()}")
    if len(got) != len(expected):
        faults.append(f"{len(got)} values, ecCodes {len(expected)}")
        return faults
    got_missing = got == MISSING_VALUE
    if not np.array_equal(got_missing, missing):
        faults.append(f"missing points differ at {np.count_nonzero(got_missing != missing)}")
    present = ~missing
    differ = got[present].view(np.uint32) != expected[present].view(np.uint32)
    if np.any(differ):
        faults.append(f"{np.count_nonzero(differ)} values differ")
    return faults


def quasi_regular_records(folders):
    """(path, offset) of every record with a PL list in the folders."""
    found = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                path = os.path.join(root, name)
                with open(path, "rb") as f:
                    while True:
                        try:
                            h = ec.codes_grib_new_from_file(f)
                        except ec.CodesInternalError:
                            break  # not GRIB, or a record ecCodes cannot read
                        if h is None:
                            break
                        if ec.codes_get(h, "edition") == 1 and ec.codes_get(h, "PLPresent"):
                            found.append((path, int(ec.codes_get(h, "offset"))))
                        ec.codes_release(h)
    return found


def smooth_field(handle, count):
    """A field with structure in both directions, so that the rows are told apart."""
    i = np.arange(count, dtype=float)
    return 250.0 + 40.0 * np.sin(i * 0.013) + 10.0 * np.cos(i * 0.0007)


def octahedral_pl(n):
    north = [20 + 4 * k for k in range(n)]
    return north + north[::-1]


def reencodings(work):
    """(name, path) of records re-encoded by ecCodes, each alone in a file."""
    made = []

    def write(name, sample, bits, pl=None, bitmap=False, longitudes=None):
        h = ec.codes_grib_new_from_samples(sample)
        if pl is not None:
            ec.codes_set_array(h, "pl", pl)
        if longitudes is not None:
            ec.codes_set(h, "longitudeOfFirstGridPoint", longitudes[0])
            ec.codes_set(h, "longitudeOfLastGridPoint", longitudes[1])
        # ecCodes' own count guesses a sub-area when the PL list is changed under the
        # sample's data: the list's sum is the count of a whole grid.
        count = int(sum(ec.codes_get_array(h, "pl")))
        if longitudes is not None:
            count = int(ec.codes_get(h, "numberOfDataPoints"))
        values = smooth_field(h, count)
        ec.codes_set(h, "bitsPerValue", bits)
        if bitmap:
            ec.codes_set(h, "bitmapPresent", 1)
            ec.codes_set_double(h, "missingValue", 9999.0)
            values[::7] = 9999.0  # every seventh point missing
        ec.codes_set_values(h, values)
        path = os.path.join(work, f"reencoded{len(made)}.grb")
        with open(path, "wb") as f:
            f.write(ec.codes_get_message(h))
        ec.codes_release(h)
        made.append((name, path))

    for bitmap in (False, True):
        tail = " with bitmap" if bitmap else ""
        write("reduced Gaussian N32" + tail, "reduced_gg_pl_32_grib1", 16, bitmap=bitmap)
        write("reduced Gaussian N80" + tail, "reduced_gg_pl_80_grib1", 12, bitmap=bitmap)
        write("octahedral O32" + tail, "reduced_gg_pl_32_grib1", 16, octahedral_pl(32), bitmap)
        write("thinned lat/lon" + tail, "reduced_ll_sfc_grib1", 10, bitmap=bitmap)
        write("rotated reduced Gaussian N32" + tail, "reduced_rotated_gg_pl_32_grib1", 17,
              bitmap=bitmap)
        # Sub-areas: the PL list holds the points of whole latitude circles.
        write("Gaussian N80 sub-area" + tail, "reduced_gg_pl_80_grib1", 16, bitmap=bitmap,
              longitudes=(36233, 46185))
        write("Gaussian N32 sub-area across 0" + tail, "reduced_gg_pl_32_grib1", 16,
              bitmap=bitmap, longitudes=(-30000, 45000))
    return made


def check_quasi_regular(dovix, folders, work):
    cases = [(f"{os.path.relpath(p)} at {o}", p, o) for p, o in quasi_regular_records(folders)]
    cases += [(name, path, 0) for name, path in reencodings(work)]
    failures = 0
    values = 0
    for label, path, offset in cases:
        with open(path, "rb") as f:
            f.seek(offset)
            h = ec.codes_grib_new_from_file(f)
        faults = compare_record(dovix, path, offset, h, work)
        values += ec.codes_get_size(h, "values")
        ec.codes_release(h)
        if faults:
            failures += 1
            print(f"  {label}: " + "; ".join(faults))
    print(f"quasi-regular: {len(cases)} records, {values} values, {failures} failures")
    return failures


def make_record(ni, nj, bits, increment, values):
    h = ec.codes_grib_new_from_samples("GRIB1")
    ec.codes_set(h, "Ni", ni)
    ec.codes_set(h, "Nj", nj)
    ec.codes_set(h, "iDirectionIncrement", increment)
    ec.codes_set(h, "jDirectionIncrement", increment)
    ec.codes_set(h, "latitudeOfFirstGridPoint", 90000)
    ec.codes_set(h, "latitudeOfLastGridPoint", 90000 - (nj - 1) * increment)
    ec.codes_set(h, "longitudeOfFirstGridPoint", 0)
    ec.codes_set(h, "longitudeOfLastGridPoint", (ni - 1) * increment)
    ec.codes_set(h, "bitsPerValue", bits)
    ec.codes_set_values(h, values)
    return h


def check_large_record(dovix, work):
    small = make_record(38, 27, 8, 1000, smooth_field(None, 38 * 27))
    large = make_record(3600, 1801, 24, 100, smooth_field(None, 3600 * 1801))
    small_octets = ec.codes_get_message(small)
    large_octets = ec.codes_get_message(large)
    path = os.path.join(work, "large.grb")
    with open(path, "wb") as f:
        f.write(small_octets + large_octets + bytes(100) + small_octets)

    faults = []
    if len(small_octets) != 1134 or len(large_octets) != 19450908:
        faults.append(f"ecCodes wrote records of {len(small_octets)} and {len(large_octets)}")
    if large_octets[4] & 0x80 == 0:
        faults.append("ecCodes did not use the large-record coding")
    positions = []
    with open(path, "rb") as f:
        while True:
            h = ec.codes_grib_new_from_file(f)
            if h is None:
                break
            positions.append(int(ec.codes_get(h, "offset")))
            ec.codes_release(h)
    expected = "".join(f"{p}\n" for p in positions)
    status, out, err = run([dovix, path, "-ppos"])
    if status != 0 or out != expected or positions != [0, 1134, 19452142]:
        faults.append(f"-ppos gave {out.split()} (status {status}), ecCodes {positions}")
    status, out, err = run([dovix, path, "-s"])
    if status != 0 or len(out.splitlines()) != 3 or err:
        faults.append(f"-s: status {status}, {len(out.splitlines())} lines, {err.strip()}")
    copy = os.path.join(work, "copy.grb")
    status, _, err = run([dovix, path, "-d", "2", "-grib", "-o", copy])
    with open(copy, "rb") as f:
        copied = f.read()
    if status != 0 or copied != large_octets:
        faults.append(f"-grib copy: status {status}, {len(copied)} octets, {err.strip()}")
    faults += compare_record(dovix, path, positions[1], large, work)
    ec.codes_release(small)
    ec.codes_release(large)
    for fault in faults:
        print(f"  large record: {fault}")
    print(f"large record: {len(large_octets)} octets, {3600 * 1801} values, "
          f"{len(faults)} failures")
    return len(faults)


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    dovix = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        failures = check_quasi_regular(dovix, sys.argv[2:], work)
        failures += check_large_record(dovix, work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
