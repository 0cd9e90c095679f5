/*
 * Tests a record's keys against selection clauses and tells which names a clause may use.
 * keys_pass looks up each clause's key and tries the clause's values through key_has_value, which
 * parses the text according to the key's type. The number parsers accept a text only if all of it
 * is a number, so a malformed value matches nothing instead of matching by its prefix. No state is
 * kept between calls.
 */
#include "identity/key_selection.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

namespace dovix {

namespace {

// Every key the -json listing gives some record, ecCodes' names.
constexpr std::string_view listing_keys[] = {
    "record",
    "offset",
    "totalLength",
    "editionNumber",
    "centre",
    "subCentre",
    "table2Version",
    "indicatorOfParameter",
    "paramId",
    "shortName",
    "name",
    "units",
    "generatingProcessIdentifier",
    "gridDefinition",
    "indicatorOfTypeOfLevel",
    "typeOfLevel",
    "level",
    "topLevel",
    "bottomLevel",
    "dataDate",
    "dataTime",
    "unitOfTimeRange",
    "P1",
    "P2",
    "timeRangeIndicator",
    "numberIncludedInAverage",
    "numberMissingFromAveragesOrAccumulations",
    "stepType",
    "stepUnits",
    "stepRange",
    "startStep",
    "endStep",
    "validityDate",
    "validityTime",
    "localDefinitionNumber",
    "marsClass",
    "marsType",
    "marsStream",
    "experimentVersionNumber",
    "number",
    "perturbationNumber",
    "numberOfForecastsInEnsemble",
    "type",
    "identificationNumber",
    "productIdentifier",
    "spatialSmoothingOfProduct",
    "gridType",
    "Ni",
    "Nj",
    "numberOfPoints",
    "latitudeOfFirstGridPointInDegrees",
    "longitudeOfFirstGridPointInDegrees",
    "latitudeOfLastGridPointInDegrees",
    "longitudeOfLastGridPointInDegrees",
    "iDirectionIncrementInDegrees",
    "jDirectionIncrementInDegrees",
    "N",
    "J",
    "K",
    "M",
    "iScansNegatively",
    "jScansPositively",
    "jPointsAreConsecutive",
    "latitudeOfSouthernPoleInDegrees",
    "longitudeOfSouthernPoleInDegrees",
    "angleOfRotationInDegrees",
    "orientationOfTheGridInDegrees",
    "DxInMetres",
    "DyInMetres",
    "LaDInDegrees",
    "Latin1InDegrees",
    "Latin2InDegrees",
    "projectionCentreFlag",
    "packingType",
    "bitsPerValue",
    "decimalScaleFactor",
    "binaryScaleFactor",
    "referenceValue",
    "bitmapPresent",
    "numberOfValues",
    "numberOfMissing",
    "numberOfCodedValues",
};

// Fails on empty text, on trailing characters ("12x") and on a number that overflows 64 bits,
// which from_chars reports as an error.
bool whole_integer(std::string_view text, std::int64_t& out) {
  // from_chars takes a minus sign but no plus, so "+5" has to lose its sign first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Exponents are accepted, so "1e3" reads as 1000.
bool whole_number(std::string_view text, double& out) {
  // strtod skips leading spaces, which would let " 5" through.
  if (text.empty() || text.front() == ' ') return false;
  // strtod needs a terminating null, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

}  // namespace

// An integer key with value 7 matches "7", "+7" and "07", but not "7.0", because the parser stops
// at the point. Real keys are compared exactly, without a tolerance: "0.50" matches 0.5, while a
// rounded decimal does not match the longer value it came from.
bool key_has_value(const Key& key, std::string_view value) {
  switch (key.type) {
    case Key::Type::integer: {
      std::int64_t n = 0;
      return whole_integer(value, n) && n == key.integer;
    }
    case Key::Type::real: {
      double x = 0;
      return whole_number(value, x) && x == key.real;
    }
    case Key::Type::text:
      return value == key.text;
    case Key::Type::missing:
      return value == "MISSING";
  }
  return false;
}

// Clauses are joined by "and", and the values inside one by "or". With no clauses every record
// passes.
bool keys_pass(const RecordKeys& keys, const std::vector<KeyClause>& clauses) {
  for (const KeyClause& clause : clauses) {
    const Key* key = keys.find(clause.key);
    // An absent key counts as matching no value, so it fails an equal clause and passes an unequal
    // one. The null test has to come before the lambda dereferences the key.
    const bool one_of =
        key != nullptr && std::any_of(clause.values.begin(), clause.values.end(),
                                      [&](const std::string& v) { return key_has_value(*key, v); });
    if (one_of != clause.equal) return false;
  }
  return true;
}

// The comparison is exact, including case.
bool listing_key(std::string_view name) {
  return std::find(std::begin(listing_keys), std::end(listing_keys), name) !=
         std::end(listing_keys);
}

}  // namespace dovix
