#!/usr/bin/python3
"""Compares every key of dovix -json with ecCodes' (python-eccodes), record by record.

For each GRIB file under the folders: every -json line must parse as JSON; each record that
both read (matched by byte offset) must give, key by key, what ecCodes gives: the same value
and type, null where ecCodes reports MISSING, and the key left out where ecCodes does not
define it or has no value for it. Keys ecCodes defines that dovix leaves out count as well,
for the keys of the listing. Records that ecCodes finds past the reach of dovix's search
(after long junk) are listed through -i at ecCodes' offsets and compared too. Then -names: the name field of `-s -names` must be ecCodes'
shortName for records of table versions 128 and up that ecCodes names, and today's name
otherwise. ecCodes runs one file per process (it caches level-type tables across files).

The places where ecCodes is known to be wrong are listed in KNOWN and reported, not failed.

usage: compare_identity_with_eccodes.py DOVIX DATA_DIR [DATA_DIR ...]
"""

import concurrent.futures
import json
import math
import os
import subprocess
import sys
from collections import Counter, defaultdict

# The keys of the listing, ecCodes' names (dovix's own `record` aside).
KEYS = [
    "offset", "totalLength", "editionNumber", "centre", "subCentre", "table2Version",
    "indicatorOfParameter", "paramId", "shortName", "name", "units",
    "generatingProcessIdentifier", "gridDefinition", "indicatorOfTypeOfLevel", "typeOfLevel",
    "level", "topLevel", "bottomLevel", "dataDate", "dataTime", "unitOfTimeRange", "P1", "P2",
    "timeRangeIndicator", "numberIncludedInAverage", "numberMissingFromAveragesOrAccumulations",
    "stepType", "stepUnits", "stepRange", "startStep", "endStep", "validityDate",
    "validityTime", "localDefinitionNumber", "marsClass", "marsType", "marsStream",
    "experimentVersionNumber", "number", "perturbationNumber", "numberOfForecastsInEnsemble",
    "type", "identificationNumber", "productIdentifier", "spatialSmoothingOfProduct",
    "gridType", "Ni", "Nj", "numberOfPoints", "latitudeOfFirstGridPointInDegrees",
    "longitudeOfFirstGridPointInDegrees", "latitudeOfLastGridPointInDegrees",
    "longitudeOfLastGridPointInDegrees", "iDirectionIncrementInDegrees",
    "jDirectionIncrementInDegrees", "N", "J", "K", "M", "iScansNegatively", "jScansPositively",
    "jPointsAreConsecutive", "latitudeOfSouthernPoleInDegrees",
    "longitudeOfSouthernPoleInDegrees", "angleOfRotationInDegrees",
    "orientationOfTheGridInDegrees", "DxInMetres", "DyInMetres", "LaDInDegrees",
    "Latin1InDegrees", "Latin2InDegrees", "projectionCentreFlag", "packingType",
    "bitsPerValue", "decimalScaleFactor", "binaryScaleFactor", "referenceValue",
    "bitmapPresent", "numberOfValues", "numberOfMissing", "numberOfCodedValues",
]

# Keys ecCodes defines for every record but the listing leaves out where it has no meaning
# (section 4.4: NCEP's `type`; ECMWF's alias `type` of marsType is not listed).
NOT_LISTED = {"type"}

ABSENT = "absent"
MISSING = "MISSING"
NOT_ASKED = "not asked"

# Keys ecCodes reads out of bounds on some records: asked, they may crash the worker (for
# numberOfMissing of a record without a GDS, ecCodes counts octets past the record as a
# bitmap; on one or two CPUs the read runs off the mapped memory and the process dies).
NOT_ASKED_WITHOUT_GDS = {"numberOfMissing"}


def eccodes_file(path):
    """Worker: prints one JSON line per record ecCodes reads, key -> value / MISSING / absent."""
    import eccodes
    out = []
    with open(path, "rb") as f:
        while True:
            try:
                h = eccodes.codes_grib_new_from_file(f)
            except Exception as e:  # a record ecCodes cannot read ends its listing
                out.append({"error": str(e)})
                break
            if h is None:
                break
            record = {}
            gds = eccodes.codes_get(h, "gridDescriptionSectionPresent") == 1
            # The first get of stepRange may fail and settle the step units for the next.
            try:
                eccodes.codes_get(h, "stepRange")
            except Exception:
                pass
            for key in KEYS:
                if key in NOT_ASKED_WITHOUT_GDS and not gds:
                    record[key] = NOT_ASKED
                    continue
                try:
                    if not eccodes.codes_is_defined(h, key):
                        record[key] = ABSENT
                        continue
                    if key not in ("offset",) and eccodes.codes_is_missing(h, key):
                        record[key] = MISSING
                        continue
                    value = eccodes.codes_get(h, key)
                    if isinstance(value, float) and key in ("offset", "totalLength"):
                        value = int(value)
                    record[key] = value
                except Exception:
                    record[key] = ABSENT  # no value: ecCodes raises
            record["_gds"] = gds
            eccodes.codes_release(h)
            out.append(record)
    print(json.dumps(out))


def run(args, stdin=None):
    p = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, input=stdin)
    return p.returncode, p.stdout, p.stderr


def known_reason(key, ours, theirs, ecc):
    """Why ecCodes' value is not the one to print, or None."""
    if key in ("validityDate", "validityTime") and ours is ABSENT and ecc.get("stepUnits") in range(4, 10):
        return "steps in years or longer: ecCodes counts the validity backwards"
    if key == "N" and ours is ABSENT and ecc.get("packingType") == "spectral_complex":
        return "complex-packed harmonics: ecCodes' N is the BDS pointer of octets 12-13"
    return None


def same(ours, theirs):
    if theirs == MISSING:
        return ours is None
    if isinstance(theirs, float):
        return isinstance(ours, (int, float)) and not isinstance(ours, bool) and (
            ours == theirs or (math.isnan(theirs) and math.isnan(ours)))
    if isinstance(theirs, int):
        return isinstance(ours, int) and not isinstance(ours, bool) and ours == theirs
    return ours == theirs


def compare_file(dovix, path):
    problems, notes, counts = [], [], Counter()
    rc, out, err = run([dovix, path, "-json"])
    ours = []
    for n, line in enumerate(out.decode("utf-8").splitlines(), 1):
        try:
            ours.append(json.loads(line))
        except ValueError as e:
            problems.append(f"{path}: line {n} is no JSON: {e}")
    rc2, eout, eerr = run([sys.executable, __file__, "--eccodes", path])
    try:
        theirs = json.loads(eout.decode())
    except ValueError:
        problems.append(f"{path}: ecCodes worker failed: {eerr.decode()[-300:]}")
        return problems, notes, counts
    theirs = [r for r in theirs if "error" not in r]
    by_offset = {r["offset"]: r for r in theirs}
    # Records the scan does not reach (past the search's reach of junk) are listed through
    # -i at the offsets ecCodes gives, numbered after the scan's.
    found = {r["offset"] for r in ours}
    unreached = [o for o in sorted(by_offset) if o not in found]
    if unreached:
        listing = "".join(f"{len(ours) + i + 1}:{o}\n" for i, o in enumerate(unreached))
        _, more, _ = run([dovix, path, "-json", "-i", "-grib", "-o", os.devnull],
                         stdin=listing.encode())
        for line in more.decode("utf-8").splitlines():
            rec = json.loads(line)
            if rec["offset"] in unreached:
                notes.append(f"{path}: record at {rec['offset']} beyond the scan's reach, listed by -i")
                ours.append(rec)
    ecc_by_record = {}
    for rec in ours:
        ecc = by_offset.get(rec["offset"])
        if ecc is None:
            notes.append(f"{path}: record {rec['record']} at {rec['offset']} only in dovix")
            continue
        ecc_by_record[rec["record"]] = ecc
        counts["records"] += 1
        for key in KEYS:
            if key in NOT_LISTED:
                continue
            mine = rec.get(key, ABSENT)
            theirs_value = ecc[key]
            if theirs_value == NOT_ASKED:
                notes.append(f"{os.path.basename(path)} record {rec['record']} {key}: not asked of "
                             "ecCodes (no GDS: ecCodes counts octets past the record as a bitmap)")
                continue
            if theirs_value == ABSENT:
                ok = mine is ABSENT
            elif mine is ABSENT:
                ok = False
            else:
                ok = same(mine, theirs_value)
            counts[f"key {key}"] += 1
            if ok:
                continue
            reason = known_reason(key, mine, theirs_value, ecc)
            where = f"{os.path.basename(path)} record {rec['record']} {key}: dovix {mine!r}, ecCodes {theirs_value!r}"
            if reason:
                notes.append(f"{where} ({reason})")
            else:
                problems.append(where)
    missing = set(by_offset) - {r["offset"] for r in ours}
    for offset in sorted(missing):
        notes.append(f"{path}: record at {offset} only in ecCodes")

    # -names against ecCodes' shortName; the fixed name otherwise.
    _, plain, _ = run([dovix, path, "-s"])
    _, named, _ = run([dovix, path, "-s", "-names"])
    for p_line, n_line in zip(plain.decode("latin-1").splitlines(), named.decode("latin-1").splitlines()):
        p_fields, n_fields = p_line.split(":"), n_line.split(":")
        number = int(p_fields[0])
        ecc = ecc_by_record.get(number)
        if p_fields[:3] + p_fields[4:] != n_fields[:3] + n_fields[4:]:
            problems.append(f"{path} record {number}: -names changed more than the name: {n_line}")
        if ecc is None:
            continue
        wanted = p_fields[3]
        if ecc["table2Version"] >= 128 and ecc["shortName"] not in ("unknown", ""):
            wanted = ecc["shortName"]
        counts["-names"] += 1
        if n_fields[3] != wanted:
            problems.append(f"{path} record {number}: -names gives {n_fields[3]!r}, wanted {wanted!r}")
    return problems, notes, counts


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--eccodes":
        eccodes_file(sys.argv[2])
        return 0
    dovix, folders = sys.argv[1], sys.argv[2:]
    files = []
    for folder in folders:
        for root, _, names in os.walk(folder):
            files += [os.path.join(root, n) for n in sorted(names) if not n.endswith((".txt", ".md"))]
    problems, notes, counts = [], [], Counter()
    with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        for p, n, c in pool.map(lambda f: compare_file(dovix, f), sorted(files)):
            problems += p
            notes += n
            counts += c
    by_key = defaultdict(int)
    for p in problems:
        by_key[p.split(": dovix")[0].split()[-1]] += 1
    print(f"identity: {counts['records']} records of {len(files)} files compared with ecCodes, "
          f"{len(KEYS) - len(NOT_LISTED)} keys each; -names on {counts['-names']} lines")
    # One line per kind of note, with the first places.
    kinds = defaultdict(list)
    for n in notes:
        kinds[n.split("(")[-1] if n.endswith(")") else n.split(": ", 1)[-1].split(" at ")[0]].append(n)
    for kind, places in sorted(kinds.items()):
        print(f"  note ({len(places)}): {places[0]}")
    for p in problems[:60]:
        print("  FAILED:", p)
    if problems:
        print(f"{len(problems)} differences without a reason; by key: {dict(by_key)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
