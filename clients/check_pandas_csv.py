"""Reads -csv dumps with pandas' read_csv, as Python users do, and checks them against what
went into the records: the values (missing points read as NaN), and the coordinates worked
out here from the GDS numbers of the -mv listing (a latitude/longitude grid) or from the
WMO formulas of a south polar stereographic grid.

usage: check_pandas_csv.py DIR
DIR holds listing.txt and record_K.txt (see check_numpy_dumps.py), csv_1.csv (record 1, a
6 x 4 latitude/longitude grid) and csv_3.csv (record 3, 5 x 5 polar stereographic, south).
"""

import math
import sys

import numpy as np
import pandas as pd

from check_numpy_dumps import MISSING, expected_values

R = 6367470.0


def check(frame, values, lat, lon, what):
    if list(frame.columns) != ["lat", "lon", "value"]:
        sys.exit(f"{what}: columns {list(frame.columns)}")
    missing = values == MISSING
    got = frame["value"].to_numpy()
    if not np.array_equal(np.isnan(got), missing):
        sys.exit(f"{what}: missing points differ")
    if np.any(got[~missing].astype(np.float32) != values[~missing]):
        sys.exit(f"{what}: values differ")
    for name, want in (("lat", lat), ("lon", lon)):
        worst = np.max(np.abs(frame[name].to_numpy() - want))
        if worst > 1e-6:
            sys.exit(f"{what}: {name} off by {worst}")


def main():
    folder = sys.argv[1]
    with open(f"{folder}/listing.txt") as f:
        first = [int(v) for v in f.readline().split()]
    # -mv numbers 10-11: nx ny; 15-20: La1 Lo1 La2 Lo2 Di Dj (millidegrees).
    nx, ny = first[9], first[10]
    la1, lo1, la2, lo2, di, dj = first[14:20]
    nx_, ny_, values = expected_values(f"{folder}/record_1.txt")
    j, i = np.divmod(np.arange(nx * ny), nx)
    lat = la1 / 1000.0 - j * dj / 1000.0
    lon = lo1 / 1000.0 + i * di / 1000.0
    check(pd.read_csv(f"{folder}/csv_1.csv"), values, lat, lon, "csv_1.csv")

    # Record 3: 5 x 5 from 60S 120E, LoV 45W, Dx 381 km, Dy 190.5 km, south, scan 0x40.
    _, _, values = expected_values(f"{folder}/record_3.txt")
    c = R * (1 + math.sin(math.radians(60)))
    lov = -45.0
    rho1 = c * math.tan(math.radians(90 - 60) / 2)
    x1 = rho1 * math.sin(math.radians(120 - lov))
    y1 = rho1 * math.cos(math.radians(120 - lov))
    j, i = np.divmod(np.arange(25), 5)
    x, y = x1 + i * 381000.0, y1 + j * 190500.0
    rho = np.hypot(x, y)
    lat = -(90 - 2 * np.degrees(np.arctan(rho / c)))
    lon = (lov + np.degrees(np.arctan2(x, y))) % 360
    check(pd.read_csv(f"{folder}/csv_3.csv"), values, lat, lon, "csv_3.csv")
    print("ok: pandas read_csv reads two -csv dumps, values and coordinates")


if __name__ == "__main__":
    main()
