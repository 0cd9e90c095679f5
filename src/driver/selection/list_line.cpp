#include "driver/selection/list_line.h"

#include <cctype>
#include <cstdlib>

namespace dovix {

namespace {

// One "%ld" conversion: blanks, an optional sign, at least one digit. Values beyond the
// 64-bit range clamp, as strtoll does, instead of being undefined.
bool scan_number(const char*& p, std::int64_t& value) {
  const char* q = p;
  while (std::isspace(static_cast<unsigned char>(*q))) ++q;
  if (*q == '+' || *q == '-') ++q;
  if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  char* end = nullptr;
  value = std::strtoll(p, &end, 10);
  p = end;
  return true;
}

}  // namespace

bool parse_list_line(const char* line, ListEntry& entry) {
  const char* p = line;
  if (!scan_number(p, entry.record_number)) return false;
  if (*p != ':') return false;
  ++p;
  return scan_number(p, entry.record_position);
}

}  // namespace dovix
