#pragma once

// The selection of records by their keys (-w): clauses of a key, equal or not, and the
// values that pass, read as ecCodes reads them against each key's native type.

#include <string>
#include <string_view>
#include <vector>

#include "identity/record_keys.h"

namespace dovix {

// KEY=V1/V2/... passes a record whose KEY is one of the values; KEY!=V1/V2/... one whose
// KEY is none of them (a record without KEY among those).
struct KeyClause {
  std::string key;
  bool equal = true;
  std::vector<std::string> values;
};

// Whether `value` names the value of `key`: an integer key takes a decimal integer, a
// real key a decimal number (compared as numbers), a text key the same text, and a key
// that is MISSING the text "MISSING".
bool key_has_value(const Key& key, std::string_view value);

// Whether the record of `keys` passes every clause.
bool keys_pass(const RecordKeys& keys, const std::vector<KeyClause>& clauses);

// Whether `name` is a key of the -json listing (of some record).
bool listing_key(std::string_view name);

}  // namespace dovix
