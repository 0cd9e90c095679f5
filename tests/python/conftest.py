"""What the Python module's tests share: the shared GRIB data, ecCodes as the peer, and the
rule that without either a test skips, saying why, unless DOVIX_REQUIRE_PEERS=1 (CI) makes
that a failure."""

import os
import pathlib

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
SAMPLE = REPOSITORY / "samples" / "sample.grb"


def _shared_data():
    given = os.environ.get("DOVIX_SHARED_DIR")
    base = pathlib.Path(given) if given else REPOSITORY.parent / "shared"
    return base / "data"


def peer_missing(reason):
    if os.environ.get("DOVIX_REQUIRE_PEERS") == "1":
        pytest.fail(f"{reason}, and DOVIX_REQUIRE_PEERS=1 requires it")
    pytest.skip(reason)


def shared_file(relative):
    """The path of a file of the shared data (e.g. "generated/tiny_grids.grb")."""
    path = _shared_data() / relative
    if not path.is_file():
        peer_missing(f"no shared GRIB file {path}")
    return path


@pytest.fixture
def eccodes():
    try:
        import eccodes as module
    except ImportError as e:
        peer_missing(f"ecCodes' Python module cannot be imported ({e})")
    return module


def eccodes_records(eccodes, path, coordinates=True):
    """Per record of `path`, what ecCodes decodes: values (missing points NaN, from its
    bitmap), and latitudes and longitudes where the record has a grid description."""
    import numpy as np

    records = []
    with open(path, "rb") as f:
        while True:
            h = eccodes.codes_grib_new_from_file(f)
            if h is None:
                break
            try:
                values = np.array(eccodes.codes_get_values(h), dtype=np.float64)
                if eccodes.codes_get(h, "bitmapPresent"):
                    values[values == eccodes.codes_get(h, "missingValue")] = np.nan
                record = {"values": values}
                # ecCodes reads past the record for some keys of records without a GDS:
                # only records with one are asked more.
                if coordinates and eccodes.codes_get(h, "gridDescriptionSectionPresent"):
                    record["latitudes"] = np.array(eccodes.codes_get_array(h, "latitudes"))
                    record["longitudes"] = np.array(eccodes.codes_get_array(h, "longitudes"))
                    record["gridType"] = eccodes.codes_get(h, "gridType")
                records.append(record)
            finally:
                eccodes.codes_release(h)
    return records
