#pragma once

#include <cstdint>

namespace dovix {

// Widths that have a kernel taking eight integers at a time.
inline constexpr int widest_group_width = 31;

// Unpacks `groups` groups of eight unsigned integers of `bits` bits (1 to
// widest_group_width), most significant bit first with nothing between them, from
// `packed` into `out`. A group of eight takes exactly `bits` octets, so each starts on an
// octet. Reads the octets [packed, packed + groups * bits + 8): the caller makes sure they
// lie in the record.
void unpack_groups(const unsigned char* packed, std::int64_t groups, int bits, std::int32_t* out);

// Octets that unpack_groups may read past the end of its last group.
inline constexpr std::int64_t group_overread = 8;

}  // namespace dovix
