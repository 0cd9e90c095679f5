"""Values, coordinates and keys of the Python module against ecCodes over the shared data:
regular, Gaussian and reduced grids, every scanning mode, bitmaps, projections."""

import numpy as np
import pytest

import dovix
from conftest import eccodes_records, shared_file

FILES = [
    "generated/ll_2p5deg_n2s_ncep_tmp500.grb",
    "generated/ll_1deg_s2n_ecmwf_z500.grb",
    "generated/ll_scanning_modes.grb",
    "real/ecmwf_scanning_mode_64.grib",
    "generated/gg_regular_n80_pl.grb",
    "generated/gg_reduced_n32.grb",
    "real/ecmwf_reduced_gg.grib",
    "generated/bitmap_edge_cases.grb",
    "generated/bitmap_land_only_1deg.grb",
    "real/ecmwf_fields_with_missing_values.grib",
    "generated/polar_stereo_north_icec_bitmap.grb",
    "generated/ll_regional_signed_coords.grb",
    "generated/tiny_grids.grb",
]


def stored(array):
    """The elements of a record's array in the order the record stores them (the array's
    memory order, which is the library's)."""
    return array.ravel(order="K")


def assert_longitudes_close(actual, expected):
    difference = (actual - expected + 180.0) % 360.0 - 180.0
    np.testing.assert_allclose(difference, 0.0, atol=1e-6)


@pytest.mark.parametrize("name", FILES)
def test_values_and_coordinates_are_ecCodes_ones(name, eccodes):
    path = shared_file(name)
    expected = eccodes_records(eccodes, path)
    with dovix.open(path) as archive:
        assert len(archive) == len(expected)
        for record, peer in zip(archive, expected):
            values = record.values()
            assert values.dtype == np.float32
            assert values.shape == record.shape
            got = stored(values)
            np.testing.assert_array_equal(np.isnan(got), np.isnan(peer["values"]), err_msg=f"record {record.number}")
            present = ~np.isnan(got)
            np.testing.assert_allclose(got[present], peer["values"][present], rtol=2e-7, atol=1e-30,
                                       err_msg=f"record {record.number}")
            latitudes, longitudes = record.latlons()
            assert latitudes.shape == longitudes.shape == values.shape
            assert latitudes.dtype == longitudes.dtype == np.float64
            np.testing.assert_allclose(stored(latitudes), peer["latitudes"], atol=1e-6)
            assert_longitudes_close(stored(longitudes), peer["longitudes"])
            if peer["gridType"] in ("regular_ll", "regular_gg"):
                # Indexed [j, i]: along axis 1 the latitude stays, along axis 0 the longitude.
                assert values.shape == (record.keys["Nj"], record.keys["Ni"])
                assert (latitudes == latitudes[:, :1]).all()
                assert (longitudes == longitudes[:1, :]).all()
            elif peer["gridType"] == "reduced_gg":
                assert values.shape == (record.keys["numberOfPoints"],)


def test_the_field_in_every_scanning_mode_reads_alike():
    # ll_scanning_modes.grb holds one field stored with scanning modes 0, 64, 128, 192, 32
    # and 96: indexed [j, i], each record's arrays map a place to the same value.
    with dovix.open(shared_file("generated/ll_scanning_modes.grb")) as archive:
        scans = []
        for record in archive:
            latitudes, longitudes = record.latlons()
            order = np.lexsort((longitudes.ravel(), latitudes.ravel()))
            scans.append((record.keys["jPointsAreConsecutive"], record.values().ravel()[order],
                          latitudes.ravel()[order]))
            assert record.value_at(latitudes[3, 5], longitudes[3, 5]).value == record.values()[3, 5]
    assert {s[0] for s in scans} == {0, 1}
    for consecutive, values, latitudes in scans[1:]:
        np.testing.assert_array_equal(latitudes, scans[0][2])
        np.testing.assert_array_equal(values, scans[0][1])


KEY_FILES = [
    "generated/ncep_gfs_like_2p5deg.grb",
    "generated/gg_regular_n48_cdo_steps.grb",
    "real/ecmwf_era5-levels-members.grib",
    "real/ecmwf_soil-surface-level-mix.grib",
]


@pytest.mark.parametrize("name", KEY_FILES)
def test_keys_are_ecCodes_ones_with_their_types(name, eccodes):
    path = shared_file(name)
    peers = []
    with open(path, "rb") as f:
        while (h := eccodes.codes_grib_new_from_file(f)) is not None:
            peers.append({k: eccodes.codes_get(h, k) for k in ("shortName", "level", "typeOfLevel", "dataDate")}
                         | {"endStep": eccodes.codes_get(h, "step")})
            eccodes.codes_release(h)
    with dovix.open(path) as archive:
        assert len(archive) == len(peers)
        for record, peer in zip(archive, peers):
            got = {k: record.keys[k] for k in peer}
            assert got == peer, f"record {record.number}"
            assert [type(v) for v in got.values()] == [type(v) for v in peer.values()]


def test_value_at_is_the_nearest_point_of_the_arrays():
    path = shared_file("generated/bitmap_land_only_1deg.grb")
    with dovix.open(path) as archive:
        record = archive[0]
        values = record.values()
        latitudes, longitudes = record.latlons()
        flat = stored(values)
        inland = np.abs(stored(latitudes)) < 60
        missing = int(np.flatnonzero(np.isnan(flat) & inland)[0])
        present = int(np.flatnonzero(~np.isnan(flat) & inland)[0])
        for index in (missing, present):
            point = record.value_at(stored(latitudes)[index] + 0.2, stored(longitudes)[index] - 0.2)
            assert point.index == index
            assert point.latitude == stored(latitudes)[index]
            assert point.missing == (index == missing)
            assert not point.outside
            if point.missing:
                assert np.isnan(point.value)
            else:
                assert point.value == flat[index]


def test_value_at_a_place_off_a_regional_grid_is_outside():
    # Rows 60N to 0N and columns 0E to 30E by 2 degrees: within a degree of them is inside.
    with dovix.open(shared_file("real/jswhit_regular_latlon_surface.grib1")) as archive:
        record = archive[0]
        inside = record.value_at(0.9, 30.9)
        assert (inside.latitude, inside.longitude, inside.outside) == (0.0, 30.0, False)
        assert inside.value == stored(record.values())[inside.index]
        for place in ((-1.1, 10), (30, 31.1), (61.1, 10), (-45, 170)):
            point = record.value_at(*place)
            assert point.outside, place
            assert np.isnan(point.value) and not point.missing
