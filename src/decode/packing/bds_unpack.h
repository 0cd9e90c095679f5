#pragma once

#include <cstdint>

namespace dovix {

// Fills values[0, nxny) from the packed integers at `packed` (BDS octet 12), most
// significant bit first with nothing between them, under the bitmap at `bitmap` (BMS
// octet 7; null for none) whose 0 bits consume no packed bits. A present point holds
// float(scaled_reference + value_scale * X) for its unsigned integer X of `bits_per_value`
// bits; a point whose bitmap bit is 0 holds missing_value.
//
// Reads nothing at or past `end` (the end of the record): a bitmap bit there counts as 0,
// and a present point whose bits reach it holds missing_value. X is exact up to 64 bits;
// wider integers cannot be held, and their points hold missing_value.
void BDS_unpack(float* values, const unsigned char* packed, const unsigned char* bitmap,
                int bits_per_value, std::int64_t nxny, double scaled_reference, double value_scale,
                const unsigned char* end);

}  // namespace dovix
