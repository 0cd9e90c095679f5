#!/usr/bin/python3
"""Compares dovix's values of every record that is not simple grid-point packing with
ecCodes' values, bit for bit in single precision, with the same missing points.

The records: every such record of the GRIB files in the data folders, and re-encodings by
ecCodes of simple-packed grid records of those files: general extended second order with
spatial differencing of order 0 to 3 and without, boustrophedonic order, of several widths,
with and without bitmaps (their own, and one of every seventh point missing); IEEE single
and double; the extended header. All of them are written to one file that dovix lists (-V,
status 0 and nothing on standard error) and dumps (-ieee of each record by its position).
Any record that cannot be compared fails the run.

usage: compare_values_with_eccodes.py DOVIX DATA_DIR [DATA_DIR ...]
"""

import os
import subprocess
import sys
import tempfile

import eccodes as ec
import numpy as np

MISSING = np.float32(9.999e20)
# ecCodes' missing value while it decodes a record with a bitmap.
UNLIKELY = -1.25e37
# Simple-packed records re-encoded per file, and the largest re-encoded.
RECORDS_PER_FILE = 2
LARGEST_GRID = 300000
# The missing value of the bitmaps made for the re-encodings, beyond any field's values.
MASKED = 9.0e30
# ecCodes 2.28 aborts on second-order encodings of a handful of values.
FEWEST_VALUES = 16

# (name, the keys set in turn on a copy of a simple-packed record). The order matters:
# ecCodes re-encodes at each step, and fails on some widths set before the ordering.
SO = "packingType"
VARIANTS = [
    ("second order, q = 2", [(SO, "grid_second_order")]),
    ("second order, no SPD", [(SO, "grid_second_order_no_SPD")]),
    ("second order, q = 1", [(SO, "grid_second_order_SPD1")]),
    ("second order, q = 3", [(SO, "grid_second_order_SPD3")]),
    ("second order, boustrophedonic", [(SO, "grid_second_order"), ("boustrophedonicOrdering", 1)]),
    ("second order, 6 bits", [(SO, "grid_second_order"), ("bitsPerValue", 6)]),
    ("second order, 17 bits, boustrophedonic",
     [(SO, "grid_second_order"), ("boustrophedonicOrdering", 1), ("bitsPerValue", 17)]),
    ("second order, no SPD, 24 bits", [(SO, "grid_second_order_no_SPD"), ("bitsPerValue", 24)]),
    # A bitmap of every seventh point missing (on quasi-regular grids too).
    ("second order, bitmap", [("mask", None), (SO, "grid_second_order")]),
    ("second order, no SPD, bitmap", [("mask", None), (SO, "grid_second_order_no_SPD")]),
    ("IEEE single", [(SO, "grid_ieee"), ("precision", 1)]),
    ("IEEE double", [(SO, "grid_ieee"), ("precision", 2)]),
    ("extended header", [(SO, "grid_simple_matrix")]),
]

# ecCodes 2.28 crashes on its own boustrophedonic records on quasi-regular grids (which dovix
# refuses), on Gaussian grids and on a GDS with vertical coordinates.
ROW_ORDER_VARIANTS = {"second order, boustrophedonic", "second order, 17 bits, boustrophedonic"}


class Record:
    def __init__(self, origin, message):
        self.origin = origin
        self.message = message
        h = ec.codes_new_from_message(message)
        try:
            self.read(h)
        except (ec.GribInternalError, ValueError) as e:
            raise SystemExit("ecCodes cannot decode %s: %s" % (origin, e))
        finally:
            ec.codes_release(h)

    def read(self, h):
        self.packing = ec.codes_get(h, "packingType")
        self.missing = None
        if ec.codes_get(h, "bitmapPresent"):
            # The stored bitmap of a boustrophedonic record is itself back and forth: the
            # missing points are taken from the values, under a missing value no field has.
            ec.codes_set(h, "missingValue", UNLIKELY)
        self.values = np.asarray(ec.codes_get_values(h), dtype=np.float64).astype(np.float32)
        self.missing = self.values == np.float32(UNLIKELY)
        if ec.codes_get(h, "bitmapPresent"):
            if self.missing.sum() != ec.codes_get(h, "numberOfMissing"):
                raise ValueError("%d missing values, %d missing points" % (
                    self.missing.sum(), ec.codes_get(h, "numberOfMissing")))
        elif self.missing.any():
            raise ValueError("a value of %g without a bitmap" % UNLIKELY)


def messages(path):
    """The octets of every message ecCodes reads in the file."""
    found = []
    with open(path, "rb") as f:
        while True:
            try:
                h = ec.codes_grib_new_from_file(f)
            except ec.GribInternalError:
                break
            if h is None:
                break
            try:
                found.append((ec.codes_get_message(h), h))
            except ec.GribInternalError:
                ec.codes_release(h)
    return found


def rows_listed(h):
    """A PL or PV list in the GDS, or a Gaussian grid."""
    try:
        return bool(ec.codes_get(h, "PLPresent") or ec.codes_get(h, "PVPresent") or
                    ec.codes_get(h, "gridType").endswith("_gg"))
    except ec.GribInternalError:
        return False


def reencodings(path, h):
    """The variants of one simple-packed grid record. ecCodes writes records whose group
    lengths or value octets disagree with the grid when the packing, the width or the
    precision is changed under values set before: the values are set again after the
    last step, and each re-encoding is decoded again and its counts checked before it
    serves as a reference."""
    out = []
    for name, steps in VARIANTS:
        if name in ROW_ORDER_VARIANTS and rows_listed(h):
            continue
        c = ec.codes_clone(h)
        values = ec.codes_get_values(h)
        coded = ec.codes_get(h, "numberOfCodedValues")
        try:
            for k, v in steps:
                if k == "mask":
                    values = values.copy()
                    ec.codes_set(c, "bitmapPresent", 1)
                    ec.codes_set_double(c, "missingValue", MASKED)
                    values[::7] = MASKED
                    coded = int(np.count_nonzero(values != MASKED))
                else:
                    ec.codes_set(c, k, v)
            ec.codes_set_values(c, values)
            message = ec.codes_get_message(c)
        except ec.GribInternalError as e:
            raise SystemExit("ecCodes cannot re-encode %s as %s: %s" % (path, name, e))
        finally:
            ec.codes_release(c)
        check = ec.codes_new_from_message(message)
        try:
            decoded = ec.codes_get_values(check)
            present = len(decoded)
            if ec.codes_get(check, "bitmapPresent"):
                present = int(np.count_nonzero(decoded != ec.codes_get_double(check, "missingValue")))
            got = {"points": len(decoded), "coded values": present}
            want = {"points": len(values), "coded values": coded}
            for k, v in steps:
                if k in ("bitsPerValue", "precision", "boustrophedonicOrdering"):
                    got[k], want[k] = ec.codes_get(check, k), v
        finally:
            ec.codes_release(check)
        if got != want:
            raise SystemExit("ecCodes re-encoded %s as %s: %s, not %s" % (path, name, got, want))
        out.append(("%s (%s)" % (path, name), message))
    return out


def collect(folders):
    records = []
    for folder in folders:
        paths = []
        for root, _, files in os.walk(folder):
            paths += [os.path.join(root, f) for f in files if not f.endswith(".txt")]
        for path in sorted(paths):
            name = os.path.relpath(path)
            chosen = 0
            for n, (message, h) in enumerate(messages(path), 1):
                try:
                    packing = ec.codes_get(h, "packingType")
                    if packing != "grid_simple":
                        records.append(Record("%s #%d (%s)" % (name, n, packing), message))
                    elif (chosen < RECORDS_PER_FILE and ec.codes_get(h, "gridDescriptionSectionPresent")
                          and ec.codes_get(h, "bitsPerValue") > 0
                          and 0 < ec.codes_get(h, "numberOfValues") <= LARGEST_GRID
                          and ec.codes_get(h, "numberOfCodedValues") >= FEWEST_VALUES):
                        chosen += 1
                        for origin, m in reencodings("%s #%d" % (name, n), h):
                            records.append(Record(origin, m))
                finally:
                    ec.codes_release(h)
    return records


def run(args, stdin=b""):
    p = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout, p.stderr.decode("latin-1")


def dovix_values(dovix, path, records, failures):
    """dovix's values of each record (None where it fails), dumped as big-endian IEEE."""
    blocks, at = [], 0
    dump = path + ".ieee"
    for r in records:
        status, _, err = run([dovix, path, "-p", str(at), "-ieee", "-nh", "-o", dump])
        at += len(r.message)
        if status != 0 or err:
            failures.append("%s: dovix dump status %d: %s" % (r.origin, status,
                                                               " ".join(err.split())[:300]))
            blocks.append(None)
            continue
        with open(dump, "rb") as f:
            blocks.append(np.frombuffer(f.read(), dtype=">f4").astype(np.float32))
    return blocks


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    dovix = argv[1]
    records = collect(argv[2:])
    if not records:
        print("no record to compare", file=sys.stderr)
        return 1
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "records.grb")
        with open(path, "wb") as f:
            for r in records:
                f.write(r.message)
        status, _, err = run([dovix, path, "-V"])
        if status != 0 or err:
            failures.append("dovix -V: status %d, standard error: %s" % (status, err.strip()[:2000]))
        blocks = dovix_values(dovix, path, records, failures)
    equal = values = 0
    for r, got in zip(records, blocks):
        values += len(r.values)
        if got is None:
            continue
        if len(got) != len(r.values):
            failures.append("%s: %d values, ecCodes %d" % (r.origin, len(got), len(r.values)))
            continue
        got_missing = got == MISSING
        present = ~r.missing
        same = (np.array_equal(got_missing, r.missing) and
                np.array_equal(got[present].view(np.uint32), r.values[present].view(np.uint32)))
        if same:
            equal += 1
            continue
        bad = np.nonzero((got_missing != r.missing) |
                         (present & (got.view(np.uint32) != r.values.view(np.uint32))))[0]
        k = bad[0]
        failures.append("%s: %d of %d values differ; first at %d: dovix %r, ecCodes %r%s" % (
            r.origin, len(bad), len(got), k, float(got[k]), float(r.values[k]),
            " (missing)" if r.missing[k] else ""))
    packings = {}
    for r in records:
        packings[r.packing] = packings.get(r.packing, 0) + 1
    print("records %d (%s), values %d; bit for bit equal to ecCodes: %d records, %d not" % (
        len(records), ", ".join("%s %d" % kv for kv in sorted(packings.items())), values, equal,
        len(records) - equal))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
