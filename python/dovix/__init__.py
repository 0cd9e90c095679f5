"""dovix: the records of GRIB edition 1 files as numpy arrays.

    import dovix
    with dovix.open("analysis.grb") as archive:      # a path, bytes, or a binary file object
        for record in archive.select(shortName="t", level=[500, 850]):
            print(record.number, record.keys["dataDate"], record.values().mean())
        lats, lons = archive[0].latlons()
        stack = archive.values(archive.select(shortName="t"), threads=4)

Records come in file order (`len`, iteration, indexing with negative indices and slices).
`Record.values()` is float32 in the grid's shape, indexed [j, i] on grids of rows and
columns whatever their scanning mode (a 1-D array of points on other grids), NaN at missing
points. Every failure is a `dovix.Error` (subclasses CannotOpen, ReadError, BadRecord,
BadGrid, NotDecoded, NoCoordinates, TooLarge, OutOfMemory, BadArgument, LayoutConflict), carrying the
program's message, `.kind` and `.status`; they subclass dovix.Error only.
"""

from ._dovix import (
    BadArgument,
    BadGrid,
    BadRecord,
    CannotOpen,
    Error,
    LayoutConflict,
    NoCoordinates,
    NotDecoded,
    OutOfMemory,
    ReadError,
    TooLarge,
)
from ._dovix import version as _version
from .archive import Archive, BrokenRecord, Point, Record, open

__version__ = _version()

__all__ = [
    "Archive",
    "BrokenRecord",
    "BadArgument",
    "BadGrid",
    "BadRecord",
    "CannotOpen",
    "Error",
    "LayoutConflict",
    "NoCoordinates",
    "NotDecoded",
    "OutOfMemory",
    "Point",
    "ReadError",
    "Record",
    "TooLarge",
    "open",
]
