/*
 * Turns GRIB code numbers into short names by looking them up in the identity tables, with null
 * for a code that has none. The MARS names share one binary search, while centres and level types
 * index arrays directly and so check the range 0 to 255 first.
 */
#include "identity/code_names.h"

#include <algorithm>
#include <cstring>

#include "identity/tables/identity_tables.h"

namespace dovix {

namespace {

const char* code_name(std::span<const tables::CodeName> table, int code) {
  // The search needs the table in ascending code order. lower_bound stops at the first code not
  // below the wanted one, so equality is still tested.
  const auto it = std::lower_bound(table.begin(), table.end(), code,
                                   [](const tables::CodeName& a, int b) { return a.code < b; });
  return it != table.end() && it->code == code ? it->name : nullptr;
}

}  // namespace

const char* centre_abbreviation_or_null(int centre) {
  return centre >= 0 && centre < 256 ? tables::centre_abbreviations[centre] : nullptr;
}

const char* level_type_abbreviation_or_null(int centre, int level_type) {
  if (level_type < 0 || level_type > 255) return nullptr;
  if (const char* abbreviation = centre_abbreviation_or_null(centre)) {
    for (const tables::LocalLevelTable& local : tables::local_level_types) {
      if (std::strcmp(local.centre, abbreviation) == 0) {
        // A null slot in the centre's own table falls through to the WMO table.
        if (const char* name = (*local.names)[level_type]) return name;
      }
    }
  }
  return tables::level_types[level_type];
}

const char* mars_class_or_null(int code) {
  return code_name(tables::mars_classs, code);
}
const char* mars_type_or_null(int code) {
  return code_name(tables::mars_types, code);
}
const char* mars_stream_or_null(int code) {
  return code_name(tables::mars_streams, code);
}

}  // namespace dovix
