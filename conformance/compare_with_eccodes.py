#!/usr/bin/env python3
"""Cross-checks dovix's inventory of every GRIB file in a folder against ecCodes.

For each record that both list (matched by byte position) the fields an independent decoder
can confirm are compared: the date, the parameter number, the level type and value (from the
regular inventory), nx, ny, the grid type and the minimum and maximum of the values (from the
-V listing). Every disagreement, and every record that only one side lists, is given the
reason found in the record itself or in what ecCodes reports; one without a reason fails the
run. Standard library only.

usage: compare_with_eccodes.py DOVIX DATA_DIR [DATA_DIR ...]
"""

import os
import re
import subprocess
import sys
from collections import Counter, defaultdict

# How far a record search reaches past the end of the previous record (or the start of the
# file): three 1024-octet windows, 988 octets apart.
SEARCH_REACH = 2963

# GRIB edition 1 level types whose PDS octets 11 and 12 are two separate levels.
LAYER_TYPES = {101, 104, 106, 108, 110, 112, 114, 116, 120, 121, 128, 141}

# Data representation types of spherical harmonic coefficients.
SPHERICAL_HARMONIC_TYPES = {50, 60, 70, 80}

# The starting values of the -V minimum and maximum, printed when no value is present.
NO_VALUE = (3.40282e38, -3.40282e38)

# dovix prints "%g" (six significant digits) of single-precision values; ecCodes decodes in
# double. Half a unit in the sixth digit, plus the single rounding.
RELATIVE_TOLERANCE = 6e-6

ECCODES_KEYS = [
    "offset", "totalLength", "yearOfCentury", "month", "day", "hour", "indicatorOfParameter",
    "indicatorOfTypeOfLevel:l", "level", "topLevel", "bottomLevel",
    "gridDescriptionSectionPresent", "bitmapPresent", "dataRepresentationType", "Ni", "Nj",
    "Nx", "Ny", "J", "K", "numberOfCodedValues", "numberOfDataPoints", "missingValue",
    "packingType", "bitsPerValue", "min", "max",
]

# Places listed under each reason in the report.
LISTED_PLACES = 12

FIELDS = ["date", "parameter", "level type", "level value", "nx", "ny", "grid type", "min",
          "max"]


def run(args):
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def eccodes_records(path):
    """Every record ecCodes reads, as a dict of key strings; and its error text, if any."""
    records, errors = [], []
    start = None
    while True:
        args = ["grib_get", "-f", "-7", "-F", "%.9g", "-p", ",".join(ECCODES_KEYS)]
        if start is not None:
            args += ["-X", str(start)]
        status, out, err = run(args + [path])
        found = []
        for line in out.splitlines():
            values = line.split()
            if len(values) == len(ECCODES_KEYS):
                found.append(dict(zip([k.split(":")[0] for k in ECCODES_KEYS], values)))
            elif line.strip():
                errors.append(line.strip())
        errors += [l.strip() for l in err.splitlines() if l.strip()]
        records += [r for r in found if not any(r["offset"] == o["offset"] for o in records)]
        # An unreadable message stops ecCodes: look again past the last record it read.
        if not any("unreadable" in e for e in errors) or start is not None:
            break
        start = int(records[-1]["offset"]) + 1 if records else 1
    for r in records:
        r["offset"] = int(r["offset"])
    return records, errors


REGULAR = re.compile(r"^(\d+):(\d+):d=(\d+):[^:]*:kpds5=(\d+):kpds6=(\d+):kpds7=(\d+):")
REC = re.compile(r"^rec (\d+):(\d+):")
TIMERANGE = re.compile(r"^  timerange .* nx (\d+) ny (\d+) GDS grid (-?\d+) ")
MINMAX = re.compile(r"^  min/max data (\S+) (\S+)  num bits (\d+) ")
MISMATCH = re.compile(r"^grib header at record (\d+): two values of nxny")


def dovix_records(dovix, path):
    """dovix's records by position: the regular line's fields and the -V fields."""
    status, out, err = run([dovix, path])
    records = {}
    for line in out.splitlines():
        m = REGULAR.match(line)
        if m:
            records[int(m.group(2))] = {
                "number": int(m.group(1)), "date": m.group(3), "parameter": int(m.group(4)),
                "level type": int(m.group(5)), "level value": int(m.group(6))}
    v_status, v_out, v_err = run([dovix, path, "-V"])
    current = None
    for line in v_out.splitlines():
        m = REC.match(line)
        if m:
            current = records.setdefault(int(m.group(2)), {"number": int(m.group(1))})
            continue
        m = TIMERANGE.match(line)
        if m and current is not None:
            current.update(nx=int(m.group(1)), ny=int(m.group(2)),
                           **{"grid type": int(m.group(3))})
            continue
        m = MINMAX.match(line)
        if m and current is not None:
            current.update(min=float(m.group(1)), max=float(m.group(2)))
    mismatched = {int(m.group(1)) for m in map(MISMATCH.match, v_err.splitlines()) if m}
    for r in records.values():
        r["mismatch"] = r["number"] in mismatched
    return records, (status, err), (v_status, v_err)


def as_int(text, octets=2):
    # GRIB1 marks a missing number by all ones; ecCodes prints it as MISSING.
    return (1 << (8 * octets)) - 1 if text == "MISSING" else int(text)


def found(text):
    return text not in ("not_found", "MISSING") and not text.startswith("ECCODES")


def expected_fields(e):
    """What dovix should print for the record ecCodes describes, by field; None where
    ecCodes cannot confirm the field."""
    x = {
        "date": "%02d%02d%02d%02d" % tuple(int(e[k]) for k in ("yearOfCentury", "month", "day",
                                                                "hour")),
        "parameter": int(e["indicatorOfParameter"]),
        "level type": int(e["indicatorOfTypeOfLevel"]),
    }
    if x["level type"] in LAYER_TYPES:
        x["level value"] = as_int(e["topLevel"], 1) * 256 + as_int(e["bottomLevel"], 1)
    else:
        x["level value"] = as_int(e["level"])
    if e["gridDescriptionSectionPresent"] == "1":
        x["grid type"] = int(e["dataRepresentationType"])
        # GDS octets 7-10 are J and K for spherical harmonics, Ni/Nj or Nx/Ny otherwise.
        spectral = x["grid type"] in SPHERICAL_HARMONIC_TYPES
        for field, keys in (("nx", ("J",) if spectral else ("Ni", "Nx")),
                            ("ny", ("K",) if spectral else ("Nj", "Ny"))):
            present = [e[k] for k in keys if e[k] != "not_found"]
            x[field] = as_int(present[0]) if present else None
    else:
        # Without a GDS the grid is the BDS's values in one row (or the bitmap's bits).
        x["grid type"] = -1
        x["nx"] = int(e["numberOfCodedValues"]) if e["bitmapPresent"] == "0" else None
        x["ny"] = 1
    coded = int(e["numberOfCodedValues"]) if found(e["numberOfCodedValues"]) else None
    if coded == 0:
        x["min"], x["max"] = NO_VALUE
    else:
        x["min"] = float(e["min"]) if found(e["min"]) else None
        x["max"] = float(e["max"]) if found(e["max"]) else None
    return x


def close(a, b):
    return a == b or abs(a - b) <= RELATIVE_TOLERANCE * max(abs(a), abs(b))


def value_reason(e, d, value):
    """Why dovix's minimum or maximum may differ from ecCodes', from the record itself."""
    if (e["gridDescriptionSectionPresent"] == "0" and
            e["numberOfDataPoints"] != e["numberOfCodedValues"] and
            float(e["missingValue"]) == value):
        return ("no GDS: ecCodes spreads the %s values over the %s points of the catalogued "
                "grid and counts its missing value %s" % (
                    e["numberOfCodedValues"], e["numberOfDataPoints"], e["missingValue"]))
    if d.get("mismatch"):
        return "nx*ny disagrees with the packed value count (reported, status 15)"
    if found(e["bitsPerValue"]) and int(e["bitsPerValue"]) > 64:
        return "more than 64 bits per value: no integer holds one, dovix's points are missing"
    return None


def compare_file(dovix, path, tally, disagreements):
    e_records, e_errors = eccodes_records(path)
    d_records, (status, err), (v_status, v_err) = dovix_records(dovix, path)
    name = os.path.relpath(path)
    stopped = status == 8 or v_status == 8
    tally["files"] += 1
    tally["ecCodes records"] += len(e_records)
    tally["dovix records"] += len(d_records)

    if e_errors:
        disagreements["ecCodes reports: " + "; ".join(sorted(set(e_errors)))[:120]].append(name)

    previous_end = 0
    scan_over = False
    for e in e_records:
        offset = e["offset"]
        d = d_records.get(offset)
        if d is None:
            gap = offset - previous_end
            if stopped and offset > max(d_records, default=-1):
                reason = "dovix stopped before it (status 8): " + " ".join(err.split())[:60]
            elif scan_over:
                reason = "after the end of dovix's scan (search reach)"
            elif gap > SEARCH_REACH:
                reason = "beyond the search reach: %d octets after the previous record" % gap
                scan_over = True
            else:
                reason = None
            disagreements[reason or "UNEXPLAINED: record only ecCodes lists"].append(
                "%s@%d" % (name, offset))
            if reason is None:
                tally["unexplained"] += 1
            previous_end = offset + int(e["totalLength"])
            continue
        previous_end = offset + int(e["totalLength"])
        tally["compared"] += 1
        x = expected_fields(e)
        for field in FIELDS:
            want, got = x.get(field), d.get(field)
            if want is None or got is None:
                tally[field + ": not confirmable"] += 1
                why = ("ecCodes gives no %s" % field) if want is None else "dovix printed none"
                disagreements["not compared: " + why + (
                    " (%s)" % e["packingType"] if field in ("min", "max") else "")].append(
                        "%s@%d" % (name, offset))
                continue
            same = close(want, got) if field in ("min", "max") else want == got
            if same:
                tally[field + ": agree"] += 1
                continue
            tally[field + ": disagree"] += 1
            reason = value_reason(e, d, want) if field in ("min", "max") else None
            if reason is None:
                tally["unexplained"] += 1
                reason = "UNEXPLAINED"
            disagreements["%s: %s" % (field, reason)].append(
                "%s@%d (dovix %s, ecCodes %s)" % (name, offset, got, want))
    known = {r["offset"] for r in e_records}
    for offset in sorted(set(d_records) - known):
        reason = "ecCodes could not read it" if e_errors else None
        if reason is None:
            tally["unexplained"] += 1
        disagreements[reason or "UNEXPLAINED: record only dovix lists"].append(
            "%s@%d" % (name, offset))


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    dovix = argv[1]
    paths = []
    for folder in argv[2:]:
        for root, _, files in os.walk(folder):
            paths += [os.path.join(root, f) for f in files if not f.endswith(".txt")]
    tally, disagreements = Counter(), defaultdict(list)
    for path in sorted(paths):
        compare_file(dovix, path, tally, disagreements)

    print("files %d, records: ecCodes %d, dovix %d, compared %d" % (
        tally["files"], tally["ecCodes records"], tally["dovix records"], tally["compared"]))
    for field in FIELDS:
        print("  %-12s agree %5d  disagree %4d  not confirmable %4d" % (
            field, tally[field + ": agree"], tally[field + ": disagree"],
            tally[field + ": not confirmable"]))
    for reason in sorted(disagreements):
        places = disagreements[reason]
        print("%s: %d" % (reason, len(places)))
        for place in places[:LISTED_PLACES]:
            print("    " + place)
        if len(places) > LISTED_PLACES:
            print("    ... and %d more" % (len(places) - LISTED_PLACES))
    if tally["unexplained"]:
        print("%d unexplained disagreement(s)" % tally["unexplained"])
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
