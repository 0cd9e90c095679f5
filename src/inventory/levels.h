#pragma once

#include <cstdio>

namespace dovix {

// Prints the text of a level type (PDS octet 10) and its level value (PDS octets 11-12 as
// one number) to `out`, or nothing for a type without a text. Adds no separator.
void levels(std::FILE* out, int level_type, int level_value);

}  // namespace dovix
