"""An xarray engine: `xr.open_dataset(path, engine="dovix")`.

The dataset is the one `dovix FILE -netcdf` writes, planned by the same code from the records'
headers: one variable a parameter, level type, grid and step type (split where two records
would fill one cell), on time, member and level axes, the netCDF file's names and
attributes. Opening reads headers only; the data variables are lazy, and indexing decodes
only the records the selection touches (NaN where no record fills a cell). The arrays
pickle as the path, the records' indices and offsets and their places, so Dask's workers
open the file themselves.
"""

import os
import threading
import warnings

import numpy as np
from xarray.backends import BackendArray, BackendEntrypoint
from xarray.backends.common import AbstractDataStore
from xarray.backends.store import StoreBackendEntrypoint
from xarray.core import indexing
from xarray.core.utils import FrozenDict
from xarray.core.variable import Variable

from . import _dovix

__all__ = ["DovixBackend", "DovixArray"]

# The archives of this process, by path: opened once (a worker of Dask opens a file at its
# first task on it). Archives may be used by any number of threads at once.
_archives = {}
_archives_lock = threading.Lock()


def _archive(path):
    native = _archives.get(path)
    if native is None:
        opened = _dovix.open_path(path)
        with _archives_lock:
            native = _archives.setdefault(path, opened)
    return native


def _decode(native, records, threads):
    """The values of `records` (native Records of one shape) as one array: the one place
    fields are decoded, so that a test may count what is decoded."""
    return native.values(records, threads)


class DovixArray(BackendArray):
    """The fields of one data variable: `cells` holds, for each cell of its leading
    dimensions, the index of the record placed there (-1: none)."""

    def __init__(self, path, shape, field_dimensions, cells, offsets, native=None):
        self.path = path
        self.shape = tuple(int(n) for n in shape)
        self.dtype = np.dtype(np.float32)
        self.field_dimensions = field_dimensions
        self.cells = cells
        self.offsets = offsets  # by position in `records`
        self.records = np.unique(cells[cells >= 0])
        self._native = native

    def __getstate__(self):
        state = dict(self.__dict__)
        state["_native"] = None
        del state["records"]
        return state

    def __setstate__(self, state):
        self.__dict__.update(state)
        self.records = np.unique(self.cells[self.cells >= 0])

    def __getitem__(self, key):
        return indexing.explicit_indexing_adapter(key, self.shape, indexing.IndexingSupport.OUTER, self._raw)

    def _raw(self, key):
        lead = len(self.shape) - self.field_dimensions
        lead_key, field_key = key[:lead], key[lead:]
        # The cells selected, as an outer selection; integer keys drop their dimension.
        axes = []
        kept = []
        for k, n in zip(lead_key, self.shape[:lead]):
            if isinstance(k, slice):
                axes.append(np.arange(n)[k])
                kept.append(True)
            elif isinstance(k, np.ndarray):
                axes.append(k.astype(np.intp))
                kept.append(True)
            else:
                axes.append(np.array([int(k)], dtype=np.intp))
                kept.append(False)
        cells = self.cells[np.ix_(*axes)] if axes else self.cells.reshape(())
        wanted = np.unique(cells[cells >= 0])
        field_shape = self.shape[lead:]
        picked_shape = []
        for k, n in zip(field_key, field_shape):
            if isinstance(k, slice):
                picked_shape.append(len(range(*k.indices(n))))
            elif isinstance(k, np.ndarray):
                picked_shape.append(len(k))
        out = np.full(cells.shape + tuple(picked_shape), np.nan, dtype=np.float32)
        if wanted.size:
            values = self._values(wanted)
            # Each field, then the points selected, one dimension after the other.
            picked = values
            at = 1  # the dimension of `picked` the next field key indexes
            for k in field_key:
                picked = picked[(slice(None),) * at + (k,)]
                if isinstance(k, (slice, np.ndarray)):
                    at += 1
            where = np.searchsorted(wanted, cells)
            present = cells >= 0
            out[present] = picked[where[present]]
        shape = tuple(n for n, keep in zip(out.shape[:lead], kept) if keep) + out.shape[lead:]
        return out.reshape(shape)

    def _values(self, wanted):
        native = self._native
        if native is None:
            native = self._native = _archive(self.path)
        records = []
        for index in wanted:
            record = native.record(int(index))
            expected = self.offsets[np.searchsorted(self.records, index)]
            if record.offset != expected:
                raise _dovix.ReadError(
                    f"{self.path} changed: record {record.number} is at offset {record.offset}, "
                    f"not {expected} as when it was opened"
                )
            records.append(record)
        # Threads for many records; the library releases the GIL while it decodes.
        return _decode(native, records, 0 if len(records) > 1 else 1)


def _matches(keys, wanted):
    for name, value in wanted.items():
        have = keys.get(name, _ABSENT)
        choices = value if isinstance(value, (list, tuple, set, frozenset)) else [value]
        if have not in choices:
            return False
    return True


_ABSENT = object()


class DovixStore(AbstractDataStore):
    """The variables of a GRIB edition 1 file as the netCDF file -netcdf makes holds them,
    undecoded (times in their units), for xarray's CF decoding."""

    def __init__(self, path, filter_by_keys=None):
        self.path = path
        native = _dovix.open_path(path)
        self._native = native
        broken = native.broken
        if broken:
            warnings.warn(
                f"{path}: {len(broken)} records passed over, their octets do not frame them: "
                + "; ".join(b[3] for b in broken),
                RuntimeWarning,
                stacklevel=4,
            )
        records = range(len(native))
        if filter_by_keys:
            records = [i for i in records if _matches(native.record(i).keys(), filter_by_keys)]
        self._records = list(records)
        self._layout = _dovix.plan_layout(native, self._records) if self._records else None

    def __getstate__(self):
        # Pickled with the datasets it closes: the path and the layout, not the archive.
        state = dict(self.__dict__)
        state["_native"] = None
        return state

    def get_dimensions(self):
        return FrozenDict(self._layout["dimensions"] if self._layout else {})

    def get_attrs(self):
        return FrozenDict(self._layout["attributes"] if self._layout else {})

    def get_variables(self):
        layout = self._layout
        if layout is None:
            return FrozenDict()
        variables = {}
        for name, dims, values, attrs in layout["coordinates"]:
            if values is None:  # a grid mapping: its attributes only
                values = np.array(0, dtype=np.int32)
            elif values.dtype == np.int64:
                values = values.astype(np.int32)
            variables[name] = Variable(dims, values, attrs)
        offsets_of_records = self._native.offsets
        cells = []
        for name, dims, shape, field_dimensions, attrs in layout["variables"]:
            cells.append(np.full(shape[: len(shape) - field_dimensions], -1, dtype=np.int32))
        for record, variable, index in layout["places"]:
            cells[variable][tuple(index)] = record
        for v, (name, dims, shape, field_dimensions, attrs) in enumerate(layout["variables"]):
            held = np.unique(cells[v][cells[v] >= 0])
            record_offsets = offsets_of_records[held]
            array = DovixArray(self.path, shape, field_dimensions, cells[v], record_offsets, self._native)
            lead = len(shape) - field_dimensions
            chunks = {d: (1 if i < lead else n) for i, (d, n) in enumerate(zip(dims, shape))}
            encoding = {"preferred_chunks": chunks, "dtype": np.dtype(np.float32)}
            variables[name] = Variable(dims, indexing.LazilyIndexedArray(array), attrs, encoding)
        return FrozenDict(variables)

    def close(self):
        self._native = None


class DovixBackend(BackendEntrypoint):
    """GRIB edition 1 files as -netcdf lays them out (see dovix.xarray_backend)."""

    description = "GRIB edition 1 files through dovix, laid out as dovix -netcdf writes them"
    url = "https://dovix.invalid/python"
    open_dataset_parameters = (
        "filename_or_obj",
        "drop_variables",
        "filter_by_keys",
        "mask_and_scale",
        "decode_times",
        "concat_characters",
        "decode_coords",
        "use_cftime",
        "decode_timedelta",
    )

    def open_dataset(
        self,
        filename_or_obj,
        *,
        drop_variables=None,
        filter_by_keys=None,
        mask_and_scale=True,
        decode_times=True,
        concat_characters=True,
        decode_coords=True,
        use_cftime=None,
        decode_timedelta=None,
    ):
        if not isinstance(filename_or_obj, (str, os.PathLike)):
            raise TypeError(f"the dovix engine opens paths, not {type(filename_or_obj).__name__}")
        path = os.fsdecode(filename_or_obj)
        store = DovixStore(path, filter_by_keys=filter_by_keys)
        ds = StoreBackendEntrypoint().open_dataset(
            store,
            mask_and_scale=mask_and_scale,
            decode_times=decode_times,
            concat_characters=concat_characters,
            decode_coords=decode_coords,
            drop_variables=drop_variables,
            use_cftime=use_cftime,
            decode_timedelta=decode_timedelta,
        )
        return ds

    def guess_can_open(self, filename_or_obj):
        try:
            ext = os.path.splitext(os.fsdecode(filename_or_obj))[1].lower()
        except TypeError:
            return False
        return ext in (".grb", ".grib", ".grb1", ".grib1")
