#pragma once

#include <cstdint>

namespace dovix {

// Room for one line of an inventory list read under -i: a read takes at most 199
// characters and the terminator; the rest of a longer line is read as the next line.
inline constexpr int inventory_line_size = 200;

struct ListEntry {
  std::int64_t record_number = 0;
  std::int64_t record_position = 0;
};

// Parses the start of an inventory line as "%ld:%ld:" would: blanks and a sign before
// each number, a colon right after the first; whatever follows the second number is
// ignored. False unless both numbers are read.
bool parse_list_line(const char* line, ListEntry& entry);

}  // namespace dovix
