#!/usr/bin/env python3
"""Writes fuzz seeds from real GRIB files: one record of every kind (packing flags, grid type,
bitmap or not) found in the files given, each under 64 KiB, behind the mode octet of
fuzz_grib_file. The records stay outside the repository: .ci/fuzz.sh adds them to the
working corpus when the files are at hand."""
import pathlib
import sys

LIMIT = 64 * 1024
# The mode octet picks the listing (octet % 6) and the dump (octet / 6 % 9): -V alone,
# -s with -d 1, -V with -d 2 -text, -v with -i -bin -nh.
MODES = (3, 1 * 6 + 1, 2 * 6 + 3, 5 * 6 + 2)


def records(data):
    i = 0
    while True:
        i = data.find(b"GRIB", i)
        if i < 0 or i + 8 > len(data):
            return
        length = int.from_bytes(data[i + 4:i + 7], "big")
        if data[i + 7] == 1 and 8 < length <= len(data) - i:
            yield data[i:i + length]
            i += length
        else:
            i += 4


def kind(record):
    flags = record[15] if len(record) > 15 else 0
    p = 8 + int.from_bytes(record[8:11], "big")
    grid = -1
    if flags & 0x80 and p + 6 <= len(record):
        grid = record[p + 5]
        p += int.from_bytes(record[p:p + 3], "big")
    if flags & 0x40 and p + 3 <= len(record):
        p += int.from_bytes(record[p:p + 3], "big")
    bds_flags = record[p + 3] & 0xF0 if p + 14 <= len(record) else -1
    second = record[p + 13] if p + 14 <= len(record) and bds_flags & 0x40 else -1
    return (grid, flags & 0x40, bds_flags, second)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    seen = set()
    for name in sys.argv[2:]:
        for record in records(pathlib.Path(name).read_bytes()):
            k = kind(record)
            if len(record) >= LIMIT or k in seen:
                continue
            seen.add(k)
            for mode in MODES:
                (out / f"real-{len(seen)}-{mode}").write_bytes(bytes([mode]) + record)
    print(f"{len(seen)} kinds of real record")


main()
