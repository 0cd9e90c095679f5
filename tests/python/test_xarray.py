"""The xarray engine: its datasets against the other writer of the same layout (the
program's -netcdf file, read by netCDF4) and against ecCodes' records; lazy decoding,
filter_by_keys, pickling, Dask, and its errors."""

import os
import pickle
import subprocess
import warnings

import numpy as np
import pytest

from conftest import SAMPLE, peer_missing, shared_file

xr = pytest.importorskip("xarray")

import dovix  # noqa: E402
from dovix import _dovix, xarray_backend  # noqa: E402
from dovix.xarray_backend import DovixBackend  # noqa: E402

PROGRAM = os.environ.get("DOVIX_PROGRAM")

# Files of one layout each, mixed ones included (several parameters, grids, level sets,
# members, forecasts).
NETCDF_FILES = [
    "real/ecmwf_tp_on_different_grid_resolutions.grib",
    "real/ecmwf_uv_on_different_levels.grib",
    "real/ecmwf_era5-levels-members.grib",
    "real/ecmwf_t_analysis_and_fc_0.grib",
    "real/ecmwf_multi_param_on_multi_dims.grib",
    "real/ecmwf_reduced_gg.grib",
    "real/ecmwf_lambert_grid.grib",
    "real/ecmwf_fields_with_missing_values.grib",
    "real/ecmwf_soil-surface-level-mix.grib",
    "generated/ll_scanning_modes.grb",
    "generated/rotated_ll_regional.grb",
    "generated/polar_stereo_north_icec_bitmap.grb",
]

# The records of mixed_multi_record.grb that have coordinates: every grid kind but spherical
# harmonics, and not the record of a catalogued grid without a GDS (grid 21).
GRIDDED = {
    "gridType": ["regular_ll", "regular_gg", "reduced_gg", "polar_stereographic", "lambert", "rotated_ll"],
    "gridDefinition": [2, 27, 28, 211, 255],
}


def open_dovix(path, **kwargs):
    return xr.open_dataset(path, engine=DovixBackend, **kwargs)


def netcdf_of(path, tmp_path):
    if not PROGRAM:
        peer_missing("DOVIX_PROGRAM names no dovix program to write the -netcdf file")
    target = tmp_path / "out.nc"
    run = subprocess.run([PROGRAM, str(path), "-netcdf", "-o", str(target)], capture_output=True, text=True)
    return target, run


@pytest.fixture
def netcdf4():
    try:
        import netCDF4  # noqa: F401
    except ImportError as e:
        peer_missing(f"netCDF4 cannot be imported ({e})")


@pytest.mark.parametrize("relative", NETCDF_FILES)
def test_dataset_is_the_netcdf_file(relative, tmp_path, netcdf4):
    path = shared_file(relative)
    target, run = netcdf_of(path, tmp_path)
    assert run.returncode == 0, run.stderr
    with xr.open_dataset(target, engine="netcdf4") as written, open_dovix(path) as ds:
        assert list(ds.data_vars) == list(written.data_vars)
        assert list(ds.coords) == list(written.coords)
        assert dict(ds.sizes) == dict(written.sizes)
        expected_attrs = dict(written.attrs)
        del expected_attrs["history"]
        assert ds.attrs == expected_attrs
        for name, variable in written.variables.items():
            mine = ds[name].variable
            assert mine.dims == variable.dims, name
            if name in written.coords or variable.dims:
                np.testing.assert_array_equal(mine.values, variable.values, err_msg=name)
            assert mine.attrs.keys() == variable.attrs.keys(), name
            for key, value in variable.attrs.items():
                np.testing.assert_array_equal(mine.attrs[key], value, err_msg=f"{name}.{key}")
        for name in ds.data_vars:
            if "grid_mapping_name" not in ds[name].attrs:
                assert ds[name].dtype == np.float32


def eccodes_messages(eccodes, path):
    """Per record: its values, scanning, valid time, level and member, from ecCodes."""
    out = []
    with open(path, "rb") as f:
        while (h := eccodes.codes_grib_new_from_file(f)) is not None:
            try:
                values = np.array(eccodes.codes_get_values(h), dtype=np.float64)
                if eccodes.codes_get(h, "bitmapPresent"):
                    values[values == eccodes.codes_get(h, "missingValue")] = np.nan
                date, time = eccodes.codes_get(h, "validityDate"), eccodes.codes_get(h, "validityTime")
                valid = np.datetime64(f"{date // 10000:04d}-{date // 100 % 100:02d}-{date % 100:02d}T{time // 100:02d}:{time % 100:02d}")
                out.append(
                    {
                        "values": values,
                        "by_columns": eccodes.codes_is_defined(h, "jPointsAreConsecutive")
                        and eccodes.codes_get(h, "jPointsAreConsecutive") == 1,
                        "valid": valid,
                        "level": eccodes.codes_get(h, "level"),
                        "typeOfLevel": eccodes.codes_get(h, "typeOfLevel"),
                        "number": eccodes.codes_get(h, "number") if eccodes.codes_is_defined(h, "number") else None,
                    }
                )
            finally:
                eccodes.codes_release(h)
    return out


@pytest.mark.parametrize(
    "relative, keys",
    [
        ("real/ecmwf_era5-levels-members.grib", None),
        ("real/ecmwf_uv_on_different_levels.grib", None),
        ("real/ecmwf_tp_on_different_grid_resolutions.grib", None),
        ("real/ecmwf_fields_with_missing_values.grib", None),
        ("generated/mixed_multi_record.grb", GRIDDED),
    ],
)
def test_every_cell_holds_its_record(relative, keys, eccodes):
    path = shared_file(relative)
    messages = eccodes_messages(eccodes, path)
    archive = _dovix.open_path(str(path))
    chosen = [
        i
        for i in range(len(archive))
        if keys is None or all(archive.record(i).keys()[k] in choices for k, choices in keys.items())
    ]
    layout = _dovix.plan_layout(archive, chosen)
    names = [v[0] for v in layout["variables"]]
    placed = {name: set() for name in names}
    with open_dovix(path, filter_by_keys=keys) as ds:
        fields = [v for v in ds.data_vars if "grid_mapping_name" not in ds[v].attrs]
        assert sorted(fields) == sorted(names)
        assert sorted(r for r, _, _ in layout["places"]) == chosen
        for record, variable, index in layout["places"]:
            name = names[variable]
            message = messages[record]
            lead = ds[name].dims[: len(index)]
            cell = ds[name][dict(zip(lead, index))]
            expected = message["values"].astype(np.float32)
            if message["by_columns"]:
                expected = expected.reshape(cell.shape[::-1]).T
            np.testing.assert_array_equal(cell.values.ravel(), expected.ravel(), err_msg=f"record {record + 1}")
            # The variable's own coordinates: its dimensions' and those it names.
            own = list(ds[name].dims) + ds[name].encoding.get("coordinates", "").split()
            times = [c for c in own if c in ds.coords and ds[c].attrs.get("long_name") == "valid time"]
            assert len(times) == 1 and cell[times[0]].values == message["valid"]
            levels = [c for c in own if c in ds.coords and ds[c].attrs.get("long_name") == message["typeOfLevel"]]
            assert len(levels) == 1 and cell[levels[0]].values == message["level"]
            members = [c for c in own if c in ds.coords and ds[c].attrs.get("standard_name") == "realization"]
            if message["number"] is not None and members:
                assert cell[members[0]].values == message["number"]
            placed[name].add(tuple(index))
        # The cells no record is placed in are missing.
        for name, cells in placed.items():
            variable = ds[name]
            lead = variable.dims[: len(next(iter(cells)))]
            empty = variable.isnull().all([d for d in variable.dims if d not in lead]).values
            for index in np.ndindex(empty.shape):
                assert index in cells or empty[index], (name, index)


@pytest.fixture
def decodes(monkeypatch):
    """The records decoded, as the engine asks for them."""
    seen = []
    decode = xarray_backend._decode

    def counting(native, records, threads):
        seen.extend(r.number for r in records)
        return decode(native, records, threads)

    monkeypatch.setattr(xarray_backend, "_decode", counting)
    return seen


def test_indexing_decodes_only_the_records_touched(decodes):
    path = shared_file("real/ecmwf_era5-levels-members.grib")
    with open_dovix(path) as ds:
        assert decodes == []  # opening reads headers only
        t = ds["t"]
        step = t.isel(time=1).values
        assert len(decodes) == t.sizes["number"] * t.sizes["isobaricInhPa"]
        assert not np.isnan(step).any()
        del decodes[:]
        point = t.isel(time=2, number=3, isobaricInhPa=1, latitude=10, longitude=20).values
        assert len(decodes) == 1
        del decodes[:]
        region = t.isel(time=0, number=[1, 4], isobaricInhPa=0, latitude=slice(5, 9), longitude=slice(0, 3)).values
        assert len(decodes) == 2 and region.shape == (2, 4, 3)
        whole = t.values
        assert point == whole[2, 3, 1, 10, 20]
        np.testing.assert_array_equal(step, whole[1])
        np.testing.assert_array_equal(region, whole[0, [1, 4], 0, 5:9, 0:3])


def test_filter_by_keys_keeps_the_matching_records():
    path = shared_file("real/ecmwf_era5-levels-members.grib")
    with open_dovix(path) as everything, open_dovix(path, filter_by_keys={"shortName": "t", "level": [500]}) as some:
        assert list(some.data_vars) == ["t"]
        assert "isobaricInhPa" not in some.dims and some["isobaricInhPa"].values == 500
        np.testing.assert_array_equal(some["t"].values, everything["t"].sel(isobaricInhPa=500).values)
    # No record matches: an empty dataset, not a failure.
    with open_dovix(path, filter_by_keys={"shortName": "nothing"}) as none:
        assert len(none.data_vars) == 0 and len(none.coords) == 0


def test_arrays_pickle_small_and_whole():
    path = shared_file("real/ecmwf_era5-levels-members.grib")
    store = xarray_backend.DovixStore(str(path))
    for name, variable in store.get_variables().items():
        if variable.dims and isinstance(variable._data, xr.core.indexing.LazilyIndexedArray):
            array = variable._data.array
            octets = pickle.dumps(array)
            assert len(octets) < 2048, name
            again = pickle.loads(octets)
            assert again._native is None
            key = xr.core.indexing.OuterIndexer((1, np.array([0, 2]), 0, slice(None), slice(3, 6)))
            np.testing.assert_array_equal(again[key], array[key])
    with open_dovix(path) as ds:
        np.testing.assert_array_equal(pickle.loads(pickle.dumps(ds))["z"].values, ds["z"].values)


def test_dask_chunks_one_field_each():
    pytest.importorskip("dask")
    path = shared_file("real/ecmwf_uv_on_different_levels.grib")
    with open_dovix(path, chunks={}) as lazy, open_dovix(path) as eager:
        assert lazy["u"].chunks == ((1, 1), (1,) * 5, (37,), (72,))
        xr.testing.assert_identical(lazy.compute(), eager.load())


def test_dask_distributed_processes():
    distributed = pytest.importorskip("distributed")
    path = shared_file("real/ecmwf_era5-levels-members.grib")
    try:
        cluster = distributed.LocalCluster(processes=True, n_workers=2, threads_per_worker=2, dashboard_address=None)
    except Exception as e:  # noqa: BLE001 (whatever keeps a cluster from starting here)
        pytest.skip(f"a LocalCluster of processes does not start here: {e}")
    with cluster, distributed.Client(cluster):
        with open_dovix(path, chunks={}) as lazy, open_dovix(path) as eager:
            mean = lazy["t"].mean(["latitude", "longitude"]).compute()
            np.testing.assert_allclose(mean.values, eager["t"].mean(["latitude", "longitude"]).values, rtol=1e-6)


def test_engine_by_name():
    with xr.open_dataset(SAMPLE, engine="dovix") as ds:
        assert len(ds.data_vars) > 0


def test_errors(tmp_path):
    with pytest.raises(dovix.CannotOpen):
        open_dovix(tmp_path / "absent.grb")
    # A record twice fills one cell twice: the program's message.
    archive = dovix.open(SAMPLE)
    twice = tmp_path / "twice.grb"
    twice.write_bytes(archive[0].octets() * 2)
    with pytest.raises(dovix.LayoutConflict) as raised:
        open_dovix(twice)
    assert raised.value.kind == "layout_conflict"
    if PROGRAM:
        run = subprocess.run([PROGRAM, str(twice), "-netcdf", "-o", str(tmp_path / "t.nc")], capture_output=True, text=True)
        assert run.returncode == raised.value.status == 8
        assert str(raised.value) in run.stderr
    # Spherical harmonics have no coordinates: as -netcdf says.
    with pytest.raises(dovix.NoCoordinates, match="record 11: no coordinates"):
        open_dovix(shared_file("generated/mixed_multi_record.grb"))


def test_broken_record_is_passed_over_with_a_warning(tmp_path, netcdf4):
    path = shared_file("real/ecmwf_era5-levels-corrupted.grib")
    with pytest.warns(RuntimeWarning, match="record 1 at byte 0"):
        ds = open_dovix(path)
    target, run = netcdf_of(path, tmp_path)
    assert run.returncode == 8 and "record 1 at byte 0" in run.stderr
    with ds, xr.open_dataset(target, engine="netcdf4") as written:
        assert list(ds.data_vars) == list(written.data_vars)
        for name in written.data_vars:
            np.testing.assert_array_equal(ds[name].values, written[name].values)


def test_threads_read_one_dataset_at_once():
    from concurrent.futures import ThreadPoolExecutor

    path = shared_file("real/ecmwf_era5-levels-members.grib")
    with open_dovix(path) as ds:
        whole = ds["z"].values
        with warnings.catch_warnings(), ThreadPoolExecutor(4) as pool:
            parts = list(pool.map(lambda t: ds["z"].isel(time=t).values, range(ds.sizes["time"]) ))
        np.testing.assert_array_equal(np.stack(parts), whole)
