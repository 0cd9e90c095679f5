#pragma once

#include <array>
#include <cstdio>

namespace dovix {

// Suffixes of the forecast time units 0 to 7 (PDS octet 18); other units print none.
extern const std::array<const char*, 8> units;

// Prints the analysis/forecast and period text of a time range indicator (PDS octet 21)
// with P1, P2 (octets 19, 20) and the time unit (octet 18). Every piece ends in ':'.
void PDStimes(std::FILE* out, int time_range, int p1, int p2, int time_unit);

// Prints the text of the ECMWF stream in the local extension of `pds` (PDS octets 44-45)
// between `prefix` and `suffix`; nothing for another centre or a PDS shorter than 45
// octets. Reads no octet past 45.
void EC_ext(std::FILE* out, const unsigned char* pds, const char* prefix, const char* suffix);

}  // namespace dovix
