"""Reads the -ieee -nh and the -M -nh dumps of the two records of make_reader_sample
with numpy and checks every value against float(R * 10^-D + (10^-D * 2^E) * X), worked
out here, and the grid sizes of the -M dump."""

import sys

import numpy as np

MISSING = np.float32(9.999e20)

# (nx, ny, bitmap, step, offset, modulus, R, 10^-D, E): see tools/make_reader_sample.cpp.
RECORDS = [
    (5, 3, True, 331, 7, 4096, 2005.0, 0.1, -2),
    (4, 2, False, 4099, 11, 65536, -1.5, 100.0, 3),
]


def expected(nx, ny, bitmap, step, offset, modulus, reference, dec, e):
    values = []
    for i in range(nx * ny):
        if bitmap and i % 7 == 3:
            values.append(MISSING)
        else:
            x = float((step * i + offset) % modulus)
            values.append(np.float32(reference * dec + (dec * 2.0**e) * x))
    return np.array(values, dtype=np.float32)


def same(got, want):
    return got.shape == want.shape and np.array_equal(got.view(np.uint32), want.view(np.uint32))


def check_ieee(path):
    got = np.fromfile(path, dtype=">f4").astype(np.float32)
    want = np.concatenate([expected(*r) for r in RECORDS])
    return same(got, want)


def check_matlab(path):
    octets = np.fromfile(path, dtype=np.uint8)
    at = 0
    for record in RECORDS:
        if at + 8 + 4 * record[0] * record[1] > len(octets):
            return False
        nx, ny = np.frombuffer(octets[at:at + 8].tobytes(), dtype=np.int32)
        at += 8
        if (nx, ny) != record[:2]:
            return False
        got = np.frombuffer(octets[at:at + 4 * nx * ny].tobytes(), dtype=np.float32)
        at += 4 * nx * ny
        if not same(got, expected(*record)):
            return False
    return at == len(octets)


def main():
    failures = 0
    for name, check, path in (("-ieee -nh", check_ieee, sys.argv[1]),
                              ("-M -nh", check_matlab, sys.argv[2])):
        if check(path):
            print(f"read_dumps.py: {name} dump holds the expected values")
        else:
            print(f"read_dumps.py: {name} dump differs")
            failures += 1
    sys.exit(1 if failures else 0)


main()
