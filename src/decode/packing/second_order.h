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

// The variant from BDS octet 14; `refused` for a matrix of values, general extended
// packing with a secondary bitmap or without different widths, and neither 0x10 nor 0x20.
// A BDS too short to hold octet 14 is `refused` too.
enum class SecondOrderVariant { row_by_row, constant_width, general, general_extended, refused };
SecondOrderVariant second_order_variant(std::span<const unsigned char> bds);

// Boustrophedonic ordering (BDS octet 14 has 0x04).
bool second_order_boustrophedonic(std::span<const unsigned char> bds);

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

// Boustrophedonic ordering: reverses every odd row (0-based) of the expanded grid values in
// place, missing points included.
void reverse_odd_rows(float* values, std::int64_t row_length, std::int64_t rows);

}  // namespace dovix
