#!/usr/bin/env python3
"""ecCodes' grid values of every record of a GRIB file, for the peer tests of the decoder.

Writes, per record, the count (int64) and the values as float32 (missing points as
9.999e20) to OUT; a record ecCodes cannot decode gets the count -1 and its error on
standard error.

usage: eccodes_values.py GRIB OUT
"""

import struct
import sys

import eccodes
import numpy as np

with open(sys.argv[1], "rb") as f, open(sys.argv[2], "wb") as out:
    records = 0
    while True:
        h = eccodes.codes_grib_new_from_file(f)
        if h is None:
            break
        try:
            eccodes.codes_set(h, "missingValue", 9.999e20)
            v = np.asarray(eccodes.codes_get_values(h), dtype=np.float32)
        except eccodes.CodesInternalError as e:
            print(f"record {records + 1}: {e}", file=sys.stderr)
            v = None
        finally:
            eccodes.codes_release(h)
        records += 1
        if v is None:
            out.write(struct.pack("<q", -1))
            continue
        out.write(struct.pack("<q", len(v)))
        out.write(v.astype("<f4").tobytes())
