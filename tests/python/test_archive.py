"""Archives from paths, bytes and file objects; indexing, select, many records decoded at
once; arrays handed over without a copy and coordinates shared between records of a grid."""

import io
import pathlib

import numpy as np
import pytest

import dovix
from conftest import SAMPLE, shared_file

MIXED = "generated/mixed_multi_record.grb"


def summary(archive):
    return [(r.number, r.offset, r.length, r.keys, r.values().tobytes()) for r in archive]


def test_path_bytes_and_file_object_give_the_same_records():
    path = shared_file(MIXED)
    octets = path.read_bytes()
    # A stream that hands over fewer octets than asked: read forward in blocks.
    class Trickle(io.RawIOBase):
        def __init__(self):
            self.inner = io.BytesIO(octets)

        def readable(self):
            return True

        def readinto(self, b):
            chunk = self.inner.read(min(len(b), 7777))
            b[: len(chunk)] = chunk
            return len(chunk)

    sources = [str(path), path, octets, bytearray(octets), memoryview(octets), io.BytesIO(octets), Trickle()]
    with dovix.open(sources[0]) as first:
        expected = summary(first)
        assert [r.number for r in first] == list(range(1, 32))
    with open(path, "rb") as f:
        sources.append(f)
        for source in sources[1:]:
            with dovix.open(source) as archive:
                assert summary(archive) == expected, type(source).__name__
    # Every 2nd octet of a strided view: not contiguous, so copied first.
    doubled = bytes(b for o in octets for b in (o, 0))
    with dovix.open(memoryview(doubled)[::2]) as archive:
        assert summary(archive) == expected


def test_indexing_iteration_and_slices_follow_file_order():
    with dovix.open(SAMPLE) as archive:
        records = list(archive)
        assert len(records) == len(archive) == 3
        assert [r.number for r in records] == [1, 2, 3]
        assert records[0].offset == 0
        assert records[1].offset >= records[0].offset + records[0].length
        assert all(r.octets()[:4] == b"GRIB" and len(r.octets()) == r.length for r in records)
        assert archive[-1].number == 3 and archive[-3].number == 1
        assert [r.number for r in archive[1:]] == [2, 3]
        assert [r.number for r in archive[::-2]] == [3, 1]
        assert archive[5:] == []
        assert archive[np.int64(1)].number == 2
        with pytest.raises(TypeError):
            archive["1"]
        assert "3 records" in repr(archive) and "Record 2" in repr(archive[1])


def test_keys_have_the_program_json_order_and_types():
    import json

    with dovix.open(shared_file(MIXED)) as archive:
        for record in archive:
            line = json.loads(record.json())
            assert list(record.keys) == list(line)
            assert record.keys == line
            # None for a missing value, never a placeholder text.
            assert all(v is None or isinstance(v, (int, float, str)) for v in record.keys.values())


def test_select_matches_native_values_and_alternatives():
    with dovix.open(shared_file("generated/ncep_gfs_like_2p5deg.grb")) as archive:
        every = list(archive)

        def by_hand(test):
            return [r.number for r in every if test(r.keys)]

        cases = [
            ({"shortName": "t", "level": 500},
             lambda k: k["shortName"] == "t" and k["level"] == 500),
            ({"shortName": "t", "typeOfLevel": "isobaricInhPa", "level": [850, 500, 1]},
             lambda k: k["shortName"] == "t" and k["typeOfLevel"] == "isobaricInhPa" and k["level"] in (850, 500)),
            ({"shortName": {"u", "v"}, "level": (250,)},
             lambda k: k["shortName"] in ("u", "v") and k["level"] == 250),
            ({"typeOfLevel": "surface"}, lambda k: k["typeOfLevel"] == "surface"),
        ]
        for wanted, test in cases:
            chosen = [r.number for r in archive.select(**wanted)]
            assert chosen == by_hand(test), wanted
            assert chosen, wanted
        assert len(archive.select(shortName="t", level=[850, 500])) == 2
        # Native types: a level is an int, not a text.
        assert archive.select(level="500") == []
        assert archive.select(noSuchKey=1) == []
        assert len(archive.select()) == len(archive)


@pytest.mark.parametrize("threads", [1, 4])
def test_archive_values_stack_the_records_values(threads):
    with dovix.open(shared_file("generated/ll_scanning_modes.grb")) as archive:
        # Every scanning mode mixed, and the two scanned by columns alone.
        for records in (archive[::-1], archive[4:]):
            stacked = archive.values(records, threads=threads)
            assert stacked.shape == (len(records), 37, 72)
            np.testing.assert_array_equal(stacked, np.stack([r.values() for r in records]))
    with dovix.open(shared_file("generated/bitmap_edge_cases.grb")) as archive:
        stacked = archive.values(archive, threads=threads)
        np.testing.assert_array_equal(stacked, np.stack([r.values() for r in archive]))
        assert np.isnan(stacked[0]).all()


def test_archive_values_refuse_mixed_shapes_and_foreign_records():
    with dovix.open(shared_file(MIXED)) as archive, dovix.open(SAMPLE) as other:
        with pytest.raises(dovix.BadArgument, match="records of one shape"):
            archive.values(archive[:3])
        with pytest.raises(dovix.BadArgument, match="not a record of"):
            archive.values([other[0]])
        with pytest.raises(dovix.BadArgument):
            archive.values([])
        with pytest.raises(dovix.BadArgument):
            archive.values(archive[:1], threads=-1)


def test_values_are_handed_over_without_a_copy():
    with dovix.open(shared_file("generated/ll_scanning_modes.grb")) as archive:
        for array in (archive[0].values(), archive[4].values(), archive[0].latlons()[0],
                      archive.values(archive[:2])):
            assert not array.flags.owndata
            assert type(array.base).__name__ == "PyCapsule"
        values = archive[0].values()
        values[0, 0] = -1.0  # the caller's own array
        assert archive[0].values()[0, 0] != -1.0


def test_latlons_are_shared_read_only_by_the_records_of_a_grid():
    with dovix.open(shared_file("generated/ncep_gfs_like_2p5deg.grb")) as archive:
        first, second = archive[0], archive[1]
        assert first.keys["gridType"] == second.keys["gridType"] == "regular_ll"
        a, b = first.latlons(), second.latlons()
        assert a[0] is b[0] and a[1] is b[1]
        with pytest.raises(ValueError):
            a[0][0, 0] = 0.0
    with dovix.open(shared_file(MIXED)) as archive:
        kept = []
        grids = {}
        for record in archive:
            try:
                latitudes, _ = record.latlons()
            except dovix.NoCoordinates:
                continue
            kept.append(latitudes)
            k = record.keys
            grid = (record.shape, k.get("gridType"), k.get("latitudeOfFirstGridPointInDegrees"),
                    k.get("longitudeOfFirstGridPointInDegrees"), k.get("latitudeOfLastGridPointInDegrees"))
            grids.setdefault(id(latitudes), set()).add(grid)
        # Records of different grids never share coordinates.
        assert len(grids) > 5
        assert all(len(g) == 1 for g in grids.values()), grids


def test_close_ends_the_archive_not_its_records():
    archive = dovix.open(SAMPLE)
    record = archive[0]
    with archive:
        pass
    assert archive.closed
    with pytest.raises(dovix.Error):
        len(archive)
    with pytest.raises(dovix.Error):
        archive[0]
    assert record.values().size > 0


def test_version_is_the_program_one():
    cmake = (pathlib.Path(__file__).parents[2] / "CMakeLists.txt").read_text()
    assert f"VERSION {dovix.__version__} " in cmake


def test_records_decoded_from_many_threads_at_once_agree():
    from concurrent.futures import ThreadPoolExecutor

    with dovix.open(shared_file("generated/ncep_gfs_like_2p5deg.grb")) as archive:
        records = list(archive)
        alone = [r.values() for r in records]
        with ThreadPoolExecutor(4) as pool:
            together = list(pool.map(lambda r: (r.values(), r.latlons()[0]), records * 3))
        for k, (values, latitudes) in enumerate(together):
            np.testing.assert_array_equal(values, alone[k % len(records)])
            assert latitudes is together[0][1]
