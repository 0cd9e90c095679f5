"""Reads text dumps with numpy's loadtxt, as Python users do, and checks every value
against what went into the records (the binary dumps are read by .ci/readers.sh).

usage: check_numpy_dumps.py DIR COUNT
DIR holds record_K.txt for K = 1..COUNT (nx ny R D E, then per point its bitmap bit and
packed integer), rec_K.txt (record K, -text) and all.txt (every record, -text -nh).
"""

import sys

import numpy as np

MISSING = np.float32(9.999e20)


def int_power(x, y):
    """x**y for an integer y as the program computes it: one reciprocal first, then
    repeated squaring with each product rounded to double."""
    if y < 0:
        y, x = -y, 1.0 / x
    r = 1.0
    while y:
        if y & 1:
            r *= x
        x *= x
        y >>= 1
    return r


def expected_values(path):
    """nx, ny and the values of one record as singles, from its packed integers."""
    with open(path) as f:
        head = f.readline().split()
    nx, ny = int(head[0]), int(head[1])
    reference, d, e = float(head[2]), int(head[3]), int(head[4])
    points = np.loadtxt(path, skiprows=1, dtype=np.int64, ndmin=2)
    dec = int_power(10.0, -d)
    scale = dec * int_power(2.0, e)
    values = (reference * dec + scale * points[:, 1].astype(np.float64)).astype(np.float32)
    values[points[:, 0] == 0] = MISSING
    return nx, ny, values


def as_printed(values):
    """What a "%g" line holds for each single, read back as a double."""
    return np.array([float("%g" % float(v)) for v in values])


def same(got, want, what):
    if got.shape != want.shape:
        sys.exit(f"{what}: {got.size} values, expected {want.size}")
    bad = np.flatnonzero(got != want)
    if bad.size:
        i = bad[0]
        sys.exit(f"{what}: value {i} is {got[i]!r}, expected {want[i]!r}")


def main():
    folder, count = sys.argv[1], int(sys.argv[2])
    records = [expected_values(f"{folder}/record_{k}.txt") for k in range(1, count + 1)]

    for k, (nx, ny, values) in enumerate(records, start=1):
        path = f"{folder}/rec_{k}.txt"
        with open(path) as f:
            head = f.readline().split()
        if head != [str(nx), str(ny)]:
            sys.exit(f"{path}: first line {' '.join(head)!r}, expected '{nx} {ny}'")
        same(np.loadtxt(path, skiprows=1, ndmin=1), as_printed(values), path)
    print(f"ok: numpy loadtxt reads {count} text dumps with their nx ny line")

    text = np.loadtxt(f"{folder}/all.txt", ndmin=1)
    same(text, as_printed(np.concatenate([v for _, _, v in records])), "-text -nh dump")
    print(f"ok: numpy loadtxt reads the -text -nh dump of {count} records")


if __name__ == "__main__":
    main()
