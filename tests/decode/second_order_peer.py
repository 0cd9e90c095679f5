#!/usr/bin/env python3
"""Second-order records and ecCodes' values of them, for the peer test of the decoder.

Takes the second-order records of the shared data as they are, and re-encodes simple-packed
records of it with ecCodes as general extended second-order packing: spatial differencing of
order 0 to 3, boustrophedonic or not, with and without bitmaps, at the records' own widths
and at 6 and 17 bits, and one field on twice its columns in more than 65535 groups. Writes
the records to OUT.grb and, per record, what ecCodes decodes to OUT.values: the count of
grid values (int64) and of coded values (int64), then the grid values as float32 (missing
points as 9.999e20, rows in ecCodes' order), then the coded values as float32 in their
stored order (before the bitmap and any reordering).

usage: second_order_peer.py DATA_DIR OUT
"""

import os
import struct
import sys

import eccodes
import numpy as np

data, out = sys.argv[1], sys.argv[2]

AS_THEY_ARE = ["generated/bds_flag_variants.grb", "generated/mixed_multi_record.grb"]
SOURCES = [
    ("real/ecmwf_fields_with_missing_values.grib", None),
    ("real/ecmwf_reduced_gg.grib", None),
    ("generated/gg_reduced_n32.grb", None),
    ("real/ecmwf_lambert_grid.grib", None),
    ("real/ecmwf_regular_ll_sfc.grib", None),
    ("real/ecmwf_scanning_mode_64.grib", None),
    ("real/jswhit_rotated_ll.grib1", None),
    ("real/ecmwf_era5-levels-members.grib", 4),
    ("generated/bitmap_ocean_sst_2p5deg.grb", None),
    ("generated/bitmap_land_only_1deg.grb", None),
    ("generated/polar_stereo_north_icec_bitmap.grb", None),
    ("generated/scale_factors.grb", None),
    ("generated/bpv_1_to_24.grb", None),
    ("generated/ll_2p5deg_n2s_ncep_tmp500.grb", None),
    ("generated/ll_0p25deg_ncep_tmp2m_16bit.grb", None),
]
PACKINGS = ["grid_second_order", "grid_second_order_no_SPD", "grid_second_order_SPD1",
            "grid_second_order_SPD2", "grid_second_order_SPD3",
            "grid_second_order_no_boustrophedonic", "grid_second_order_boustrophedonic"]
MISSING = 9.999e20
# A regular global field whose re-encoding on twice its columns has more than 65535 groups.
WIDENED = "generated/ll_0p25deg_ncep_tmp2m_16bit.grb"


def messages(path, limit=None):
    with open(os.path.join(data, path), "rb") as f:
        n = 0
        while limit is None or n < limit:
            h = eccodes.codes_grib_new_from_file(f)
            if h is None:
                return
            n += 1
            yield h


def reduced(h):
    return eccodes.codes_get(h, "Ni", ktype=int) in (0, 65535, -1) or \
        eccodes.codes_is_missing(h, "Ni")


def record(message, grb, values_out):
    h = eccodes.codes_new_from_message(message)
    try:
        if not eccodes.codes_get(h, "packingType").startswith("grid_second_order"):
            return 0
        eccodes.codes_set(h, "missingValue", MISSING)
        v = np.asarray(eccodes.codes_get_values(h), dtype=np.float32)
        # Without a bitmap, a boustrophedonic record's codedValues are its reordered values;
        # the values as stored are numericValues there.
        stored = "numericValues" if eccodes.codes_is_defined(h, "numericValues") else "codedValues"
        coded = np.asarray(eccodes.codes_get_array(h, stored), dtype=np.float32)
    finally:
        eccodes.codes_release(h)
    grb.write(message)
    values_out.write(struct.pack("<qq", len(v), len(coded)))
    values_out.write(v.astype("<f4").tobytes())
    values_out.write(coded.astype("<f4").tobytes())
    return 1


def reencoded(h, packing, width, values=None, columns=None):
    """A copy of the simple-packed record `h` in `packing` at `width` bits, or None where
    ecCodes refuses. The values are set after the packing and the width: ecCodes writes a
    record whose group lengths disagree with the grid when either is changed alone. Every
    copy is decoded again and its counts checked before it serves as a reference.
    `columns`: the regular grid widened to that many columns over the same longitudes."""
    if values is None:
        values = eccodes.codes_get_values(h)
    c = eccodes.codes_clone(h)
    try:
        if columns is not None:
            ni = eccodes.codes_get(h, "Ni")
            step = eccodes.codes_get(h, "iDirectionIncrement") * ni // columns
            eccodes.codes_set(c, "Ni", columns)
            eccodes.codes_set(c, "iDirectionIncrement", step)
            eccodes.codes_set(c, "longitudeOfLastGridPoint",
                              eccodes.codes_get(h, "longitudeOfFirstGridPoint") + (columns - 1) * step)
        eccodes.codes_set(c, "packingType", packing)
        eccodes.codes_set(c, "bitsPerValue", width)
        eccodes.codes_set_values(c, values)
        message = eccodes.codes_get_message(c)
    except eccodes.CodesInternalError as e:
        print(f"{packing} at {width} bits: {e}", file=sys.stderr)
        return None
    finally:
        eccodes.codes_release(c)
    check = eccodes.codes_new_from_message(message)
    try:
        got = (eccodes.codes_get(check, "bitsPerValue"), eccodes.codes_get_size(check, "values"),
               eccodes.codes_get(check, "numberOfCodedValues"))
    finally:
        eccodes.codes_release(check)
    coded = len(values) if not eccodes.codes_get(h, "bitmapPresent") else \
        eccodes.codes_get(h, "numberOfCodedValues")
    want = (width, len(values), coded)
    if got != want:
        raise SystemExit(f"ecCodes re-encoded {packing} (bits, points, coded values) {want} "
                         f"as {got}")
    return message


def widened(h):
    """The values of a regular lat/lon field on twice its columns, the new ones halfway
    between their neighbours (the last between the last and the first, around the globe)."""
    nj, ni = eccodes.codes_get(h, "Nj"), eccodes.codes_get(h, "Ni")
    v = eccodes.codes_get_values(h).reshape(nj, ni)
    out = np.empty((nj, 2 * ni))
    out[:, ::2] = v
    out[:, 1::2] = (v + np.roll(v, -1, axis=1)) / 2
    return out.ravel()


count = 0
with open(out + ".grb", "wb") as grb, open(out + ".values", "wb") as values_out:
    for path in AS_THEY_ARE:
        for h in messages(path):
            count += record(eccodes.codes_get_message(h), grb, values_out)
            eccodes.codes_release(h)
    for path, limit in SOURCES:
        for h in messages(path, limit):
            try:
                if eccodes.codes_get(h, "packingType") != "grid_simple":
                    continue
                bits = eccodes.codes_get(h, "bitsPerValue")
                if bits == 0:
                    continue
                back_and_forth_refused = reduced(h)
                for packing in PACKINGS:
                    if back_and_forth_refused and "no_boustrophedonic" not in packing:
                        continue  # ecCodes cannot decode these
                    for width in sorted({bits, 6, 17}) if packing == "grid_second_order" else [bits]:
                        message = reencoded(h, packing, width)
                        if message is not None:
                            count += record(message, grb, values_out)
            finally:
                eccodes.codes_release(h)
    # More than 65535 groups (about 76,500): the 0.25 degree field on 2880 columns.
    for h in messages(WIDENED):
        try:
            for packing in ["grid_second_order", "grid_second_order_no_SPD"]:
                message = reencoded(h, packing, 16, widened(h), 2 * eccodes.codes_get(h, "Ni"))
                if message is not None:
                    count += record(message, grb, values_out)
        finally:
            eccodes.codes_release(h)
print(count)
