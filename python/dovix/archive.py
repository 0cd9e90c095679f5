"""Archives and records: the Python faces of the compiled _dovix."""

import collections
import operator
import os
import threading

import numpy as np

from . import _dovix
from ._dovix import BadArgument, ReadError

__all__ = ["Archive", "Point", "Record", "open"]

# The nearest grid point to a place: its index in the stored order, where it lies, its value
# (NaN when missing).
Point = collections.namedtuple("Point", "index latitude longitude value missing outside")
BrokenRecord = collections.namedtuple("BrokenRecord", "number offset length message")

_BLOCK = 1 << 20
_ABSENT = object()


def open(source, name=None):
    """An Archive of the GRIB edition 1 records of `source`: a path (str or os.PathLike),
    bytes-like octets (bytes, bytearray, memoryview), or a binary file object, read forward
    to its end. `name` names it in messages (the path, or the file object's name)."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        view = memoryview(source)
        octets = view if view.c_contiguous else view.tobytes()
        native = _dovix.from_bytes(octets, name if name is not None else "<bytes>")
    elif isinstance(source, (str, os.PathLike)):
        native = _dovix.open_path(os.fsdecode(source))
    elif hasattr(source, "read"):
        if name is None:
            name = getattr(source, "name", None)
            name = name if isinstance(name, str) else "<stream>"
        native = _dovix.from_bytes(_read_all(source, name), name)
    else:
        raise TypeError(f"dovix.open takes a path, bytes or a binary file object, not {type(source).__name__}")
    return Archive(native)


def _read_all(stream, name):
    blocks = []
    while True:
        try:
            block = stream.read(_BLOCK)
        except OSError as e:
            raise ReadError(f"reading {name}: {e}") from e
        if not block:
            break
        if not isinstance(block, (bytes, bytearray, memoryview)):
            raise TypeError(f"{name} is not opened in binary mode (it reads {type(block).__name__})")
        blocks.append(bytes(block))
    return b"".join(blocks)


def _alternatives(wanted):
    if isinstance(wanted, (list, tuple, set, frozenset)):
        return list(wanted)
    return [wanted]


class Archive:
    """The records of one input, found when it was opened. Records stay usable after
    close(); the archive itself does not."""

    # Coordinates shared by the records of one grid: so many grids are kept.
    COORDINATE_GRIDS = 8

    def __init__(self, native):
        self._native = native
        self._name = native.name
        self._coordinates = collections.OrderedDict()
        self._lock = threading.Lock()

    @property
    def name(self):
        return self._name

    @property
    def closed(self):
        return self._native is None

    @property
    def edition2_messages(self):
        """GRIB edition 2 messages the search passed over."""
        return self._open().edition2_messages

    @property
    def broken(self):
        """Records the search passed over because their octets do not frame them: a list of
        BrokenRecord(number, offset, length, message), the message the program reports."""
        return [BrokenRecord(*b) for b in self._open().broken]

    @property
    def input_kind(self):
        """For an input without records, what it looks like ("a netCDF file", ...)."""
        return self._open().input_kind

    def close(self):
        self._native = None
        with self._lock:
            self._coordinates.clear()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _open(self):
        native = self._native
        if native is None:
            raise BadArgument(f"{self._name} is closed")
        return native

    def __len__(self):
        return len(self._open())

    def _record(self, index):
        return Record(self._open().record(index), self)

    def __getitem__(self, key):
        if isinstance(key, slice):
            return [self._record(i) for i in range(*key.indices(len(self)))]
        try:
            index = key.__index__()
        except AttributeError:
            raise TypeError(f"records are indexed by integers or slices, not {type(key).__name__}") from None
        count = len(self)
        if not -count <= index < count:
            raise BadArgument(f"no record at index {index}: {self._name} holds {count}")
        return self._record(index + count if index < 0 else index)

    def __iter__(self):
        for i in range(len(self)):
            yield self._record(i)

    def __repr__(self):
        state = "closed" if self.closed else f"{len(self)} records"
        return f"<dovix.Archive {self._name!r}: {state}>"

    def select(self, **wanted):
        """The records whose keys have the values given, in file order: a value may be a
        list, tuple or set of alternatives. Values compare as Python values of the keys'
        own types (level=500, shortName="t", dataDate=20240101; None for a missing key
        value). A record without a key named does not match. Reads the headers only."""
        tests = [(key, _alternatives(value)) for key, value in wanted.items()]
        chosen = []
        for record in self:
            keys = record.keys
            if all(keys.get(key, _ABSENT) in alternatives for key, alternatives in tests):
                chosen.append(record)
        return chosen

    def values(self, records, threads=0):
        """The values of `records` (Records of this archive, all of one grid shape) as one
        float32 array of shape (len(records), *record.shape), decoded by `threads` threads
        at once (0: the program's default), each as Record.values() gives it (records scanned
        by columns among others scanned by rows are rearranged into rows). Records of
        different shapes, or none, raise BadArgument: select them by grid first."""
        records = list(records)
        for record in records:
            if not isinstance(record, Record) or record._archive is not self:
                raise BadArgument(f"{record!r} is not a record of {self._name}")
        threads = operator.index(threads)
        if threads < 0:
            raise BadArgument(f"threads must be a count of threads (0: the default), not {threads!r}")
        if not records:
            raise BadArgument("no records to decode")
        return self._open().values([r._native for r in records], threads)

    def _shared_coordinates(self, record):
        key = (record._native.grid_description(), record._native.shape()[0])
        if not key[0]:
            return None
        with self._lock:
            found = self._coordinates.get(key)
            if found is not None:
                self._coordinates.move_to_end(key)
                return found
        latitudes, longitudes = record._native.coordinates()
        latitudes.flags.writeable = False
        longitudes.flags.writeable = False
        with self._lock:
            found = self._coordinates.setdefault(key, (latitudes, longitudes))
            self._coordinates.move_to_end(key)
            while len(self._coordinates) > self.COORDINATE_GRIDS:
                self._coordinates.popitem(last=False)
        return found


class Record:
    """One record: where it is, its keys, its values and where they lie."""

    def __init__(self, native, archive):
        self._native = native
        self._archive = archive
        self._keys = None

    @property
    def number(self):
        """1 for the first record of the input."""
        return self._native.number

    @property
    def offset(self):
        return self._native.offset

    @property
    def length(self):
        return self._native.length

    @property
    def keys(self):
        """The record's keys, as the program's -json line has them, in its order: int, float,
        str, or None for a missing value."""
        if self._keys is None:
            self._keys = self._native.keys()
        return self._keys

    def json(self):
        """The program's -json line of the record."""
        return self._native.json()

    @property
    def warnings(self):
        """What the grid check reported of the record, or an empty string."""
        return self._native.warnings()

    def octets(self):
        """The record's octets as read."""
        return self._native.octets()

    @property
    def shape(self):
        """The shape of values(): (nj, ni) on grids of rows and columns, else (points,)."""
        points, ni, nj, _ = self._native.shape()
        return (nj, ni) if nj > 0 else (points,)

    def values(self):
        """The values, float32 in the shape of .shape, NaN at missing points; the array is
        the record's own decoded memory."""
        return self._native.values()

    def latlons(self):
        """(latitudes, longitudes) in degrees, float64 arrays of the values' shape, read-only
        and shared by the records of one grid. NoCoordinates where the grid has none."""
        shared = self._archive._shared_coordinates(self)
        if shared is not None:
            return shared
        latitudes, longitudes = self._native.coordinates()
        return latitudes, longitudes

    def value_at(self, latitude, longitude):
        """The Point nearest to (latitude, longitude) on the sphere."""
        return Point(*self._native.value_at(float(latitude), float(longitude)))

    def __repr__(self):
        try:
            keys = self.keys
            what = " ".join(
                str(keys.get(k)) for k in ("shortName", "level", "typeOfLevel", "dataDate") if k in keys
            )
        except _dovix.Error as e:
            what = f"(keys: {e})"
        shape = "x".join(str(n) for n in self.shape)
        return f"<dovix.Record {self.number} at {self.offset}: {what}, {shape}>"
