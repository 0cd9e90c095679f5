#pragma once

#include <cstdint>

#include "decode/grid/grid_size.h"
#include "grib/record_read/record_sections.h"
#include "identity/record_keys.h"

// What a record is, in ecCodes' keys: the parameter named from the record's own tables
// (paramId, shortName, name, units; cfName and cfVarName
// through cf_names of parameter_identity.h), its level (indicatorOfTypeOfLevel,
// typeOfLevel, level, topLevel, bottomLevel), its times (dataDate, dataTime, stepType,
// stepUnits, stepRange, startStep, endStep, validityDate, validityTime), the local
// extension of ECMWF (localDefinitionNumber, marsClass, marsType, marsStream,
// experimentVersionNumber, number, perturbationNumber, numberOfForecastsInEnsemble) or of
// NCEP (localDefinitionNumber, type, identificationNumber, productIdentifier,
// spatialSmoothingOfProduct), the grid (gridType, Ni, Nj, numberOfPoints, corners and
// increments in degrees, N, J, K, M, scanning flags, the projections' keys) and the packing
// (packingType, bitsPerValue, scale factors, referenceValue, bitmapPresent,
// numberOfValues, numberOfMissing, numberOfCodedValues).
//
// Keys are typed as ecCodes types them (int, double, string); a MISSING field is
// Key::Type::missing; a key ecCodes does not define for the record is not in the list.
// Only the header octets and the bitmap are read, plus the group widths and coded
// integers of general extended second-order packing for its bitsPerValue; nothing is read
// past a section's length, and the octets of a local extension past the PDS give no keys.
//
// Typical use (the netCDF writer, the JSON listing):
//   RecordKeys keys;
//   record_identity(sections, grid, number, offset, keys);
//   keys.text("shortName"); keys.integer("validityDate"); keys.find("number");

namespace dovix {

// Fills `keys` (cleared first) with the keys of the record of `sections`, in the listing's
// order, `record` (the record number) and `offset` (of its "GRIB") first. `grid` is the
// record's grid_size, whose count of the bitmap the point counts take.
void record_identity(const RecordSections& sections, const GridSize& grid, std::int64_t record,
                     std::int64_t offset, RecordKeys& keys);

}  // namespace dovix
