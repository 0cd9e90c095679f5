#pragma once

#include <cstdint>

namespace dovix {

// The second-order decoder hands over its coded integers a block at a time, so that no
// array of 64-bit integers the size of the field is needed: a block stays in cache while
// it is scaled.
inline constexpr std::int64_t integer_block = 8192;

// Receives the coded integers of a record in order, in blocks of at most integer_block.
// Nothing is handed over before the whole record has been checked.
class IntegerSink {
 public:
  virtual void take(const std::int64_t* integers, std::int64_t count) = 0;

 protected:
  ~IntegerSink() = default;
};

}  // namespace dovix
