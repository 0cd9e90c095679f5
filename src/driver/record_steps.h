#pragma once

// The steps every user of a record takes, each ending the work with the program's
// failure (RunFailure) where the record does not allow it: the run's loops and the
// library's records go through these, so that a fault reads the same wherever it is met.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/decode_outcome.h"
#include "geometry/grid_layout.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// The sections of the `available` octets at `octets` (followed by record_slack zeroed
// octets) of a record of `length`; fails with "missing end section" where they do not fit.
RecordSections split_record(const unsigned char* octets, std::int64_t length,
                            std::int64_t available);

// The grid size of record `number` (the disagreement report written to `report`, when not
// null); fails on a PL list that gives no point count.
GridSize checked_grid_size(const RecordSections& sections, const CodedValues& coded,
                           std::int64_t number, std::FILE* report);

// The coordinates of the record's points; fails with the reason where it has none or its
// GDS places no point, before anything of the record is written.
GridGeometry record_geometry(const RecordSections& sections, const GridSize& grid,
                             std::int64_t coded, std::int64_t number);

// Unpacks the record's values into `values`; fails on memory and on a malformed data
// section, and gives back a refused packing for the caller to report as it must.
DecodeOutcome unpack_record(const RecordSections& sections, const GridSize& grid,
                            std::int64_t number, std::vector<float>& values);

// The value of point `point` as unpack_record gives it; fails where it cannot be decoded.
float unpack_point(const RecordSections& sections, const GridSize& grid, std::int64_t number,
                   std::int64_t point, std::vector<float>& room);

}  // namespace dovix
