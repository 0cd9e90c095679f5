"""Every failure a dovix.Error of its kind, with the program's message and exit status;
nothing a file holds makes anything else come out of the module."""

import os
import random
import subprocess

import numpy as np
import pytest

import dovix
from conftest import SAMPLE, shared_file

KINDS = {
    dovix.CannotOpen: "cannot_open",
    dovix.ReadError: "read_error",
    dovix.BadRecord: "bad_record",
    dovix.BadGrid: "bad_grid",
    dovix.NotDecoded: "not_decoded",
    dovix.NoCoordinates: "no_coordinates",
    dovix.TooLarge: "too_large",
    dovix.OutOfMemory: "out_of_memory",
    dovix.BadArgument: "bad_argument",
}


def test_every_kind_is_an_error_class_of_its_own():
    assert len(set(KINDS)) == len(KINDS)
    for cls, kind in KINDS.items():
        assert issubclass(cls, dovix.Error) and cls is not dovix.Error
        assert cls.kind == kind
        assert cls.__name__ == cls.__qualname__ and cls.__module__ == "dovix"


def program_failure(path):
    """The exit status of the program listing `path`, and its message on one line."""
    program = os.environ.get("DOVIX_PROGRAM")
    if not program:
        pytest.skip("DOVIX_PROGRAM names no dovix program to compare with")
    run = subprocess.run([program, str(path)], capture_output=True, text=True)
    lines = [line.strip() for line in run.stderr.splitlines() if line.strip()]
    return run.returncode, ": ".join(lines)


def broken_end_section():
    record = dovix.open(SAMPLE)[0].octets()
    return record[:-4] + b"XXXX"


def test_a_missing_file_cannot_be_opened(tmp_path):
    missing = tmp_path / "no such file.grb"
    with pytest.raises(dovix.CannotOpen) as caught:
        dovix.open(missing)
    status, message = program_failure(missing)
    assert (caught.value.status, str(caught.value)) == (status, message)
    assert caught.value.kind == "cannot_open"


def test_a_broken_end_section_is_passed_over_and_reported_as_the_program_reports_it(tmp_path):
    octets = broken_end_section()
    whole = dovix.open(SAMPLE)[1].octets()
    path = tmp_path / "broken.grb"
    path.write_bytes(octets + whole)
    status, message = program_failure(path)
    assert status == 8
    for source in (path, octets + whole):
        archive = dovix.open(source)
        # The record after it is found, with its number.
        assert [(r.number, r.offset) for r in archive] == [(2, len(octets))]
        assert archive[0].octets() == whole
        assert archive.broken == [dovix.BrokenRecord(1, 0, len(octets), message)]
        assert "end section" in message


def test_indices_past_the_records_and_places_off_the_earth():
    with dovix.open(SAMPLE) as archive:
        for index in (3, -4, 1 << 70):
            with pytest.raises(dovix.BadArgument, match="holds 3"):
                archive[index]
        record = archive[0]
        for place in ((91, 0), (float("nan"), 0), (0, float("inf"))):
            with pytest.raises(dovix.BadArgument, match="not on the Earth"):
                record.value_at(*place)


def test_spherical_harmonics_have_no_coordinates():
    with dovix.open(shared_file("generated/spectral_t63_simple.grb")) as archive:
        record = archive[0]
        assert record.values().shape == (record.keys["numberOfValues"],)
        with pytest.raises(dovix.NoCoordinates) as caught:
            record.latlons()
        assert "spherical harmonics" in str(caught.value)
        with pytest.raises(dovix.NoCoordinates):
            record.value_at(10, 10)


def test_records_without_a_grid_description_have_no_coordinates():
    with dovix.open(shared_file("generated/no_gds_catalogued_grids.grb")) as archive:
        for record in archive:
            assert record.values().ndim == 1
            with pytest.raises(dovix.NoCoordinates):
                record.latlons()


def test_an_empty_input_and_text_are_archives_of_no_records():
    for octets in (b"", b"not a GRIB file at all\n" * 100):
        with dovix.open(octets) as archive:
            assert len(archive) == 0 and list(archive) == []
    with pytest.raises(TypeError):
        dovix.open(12)


def everything(archive):
    """Every method of the archive and its records; what they give is used, so that a bad
    array would be touched."""
    len(archive)
    repr(archive)
    records = []
    for i in range(len(archive)):
        try:
            records.append(archive[i])
        except dovix.Error:
            continue
    for record in records:
        for work in (
            lambda: record.keys,
            record.json,
            lambda: record.warnings,
            lambda: repr(record),
            lambda: float(np.nansum(record.values())),
            lambda: [float(np.nansum(a)) for a in record.latlons()],
            lambda: record.value_at(45.0, 10.0),
            lambda: record.value_at(-89.5, 359.0),
        ):
            try:
                work()
            except dovix.Error:
                pass
    for threads in (1, 3):
        try:
            archive.values(records, threads=threads).sum()
        except dovix.Error:
            pass
    try:
        archive.select(shortName="t")
    except dovix.Error:
        pass


def test_mutated_records_raise_nothing_but_errors():
    sources = [dovix.open(SAMPLE)[i].octets() for i in range(3)]
    try:
        sources += [r.octets() for r in dovix.open(shared_file("generated/mixed_multi_record.grb"))[:12]]
    except pytest.skip.Exception:
        pass
    rng = random.Random(20240115)
    for _ in range(400):
        octets = bytearray(rng.choice(sources))
        for _ in range(rng.randint(1, 6)):
            # Mostly the headers (the first 200 octets), where a change reshapes the record.
            place = rng.randrange(min(len(octets), 200) if rng.random() < 0.8 else len(octets))
            action = rng.random()
            if action < 0.6:
                octets[place] = rng.randrange(256)
            elif action < 0.75:
                octets[place] = rng.choice((0, 0xFF))
            elif action < 0.9:
                del octets[place:]
                if not octets:
                    octets = bytearray(b"GRIB")
            else:
                octets[place:place] = octets[place:place + rng.randint(1, 64)]
        # Behind junk, or twice, or after itself cut.
        octets = rng.choice((bytes(octets), b"x" * 13 + bytes(octets), bytes(octets) * 2))
        try:
            archive = dovix.open(octets)
        except dovix.Error:
            continue
        everything(archive)
