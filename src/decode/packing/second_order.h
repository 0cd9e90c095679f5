#pragma once

// Second-order grid-point packing (BDS octet 4 has 0x40 and not 0x80): the variant named by
// BDS octet 14 and the coded integers of each variant.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decode/packing/integer_sink.h"

namespace dovix {

// What a second-order BDS decodes to, or why it cannot be decoded (`problem`, a short text).
struct SecondOrderResult {
  bool ok = false;
  std::string problem;
};

// Decodes the coded integers X of the BDS (spatial differencing undone) and hands them to
// `sink` in order, in blocks, when the record is sound. Only the octets of the span are
// read, whatever the stored BDS length claims, and every count and width is checked
// against them before anything is read, allocated or handed over. `row_lengths` is used by
// row by row packing only: the coded values of each row (its points, or its bitmap 1 bits).
// `expected_count` is the number of coded values the grid needs (points whose bitmap bit
// is 1, or all points); a record that codes another number is not ok. A refused variant
// is not ok either.
SecondOrderResult second_order_integers(std::span<const unsigned char> bds,
                                        std::span<const std::int64_t> row_lengths,
                                        std::int64_t expected_count, IntegerSink& sink);

// The same into `integers`: expected_count integers when the record is sound, none when not.
SecondOrderResult second_order_integers(std::span<const unsigned char> bds,
                                        std::span<const std::int64_t> row_lengths,
                                        std::int64_t expected_count,
                                        std::vector<std::int64_t>& integers);

}  // namespace dovix
