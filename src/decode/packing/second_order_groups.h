#pragma once

// The groups of second-order packing: each holds `length` coded integers X := first + S,
// with S unsigned second-order values of `width` bits (none when the width is 0), one group
// after another in the data block with nothing between them.

#include <algorithm>
#include <cstdint>
#include <string>

#include "decode/bits/bit_span.h"
#include "decode/packing/integer_sink.h"
#include "decode/packing/spatial_differencing.h"

namespace dovix {

// One group's fields as stored; nothing about them is trusted yet.
struct SecondOrderGroup {
  std::uint64_t first = 0;
  std::uint64_t width = 0;
  std::uint64_t length = 0;
};

// The widest field read: first-order values, group widths and lengths, second-order values.
inline constexpr std::uint64_t widest_second_order_field = 64;

// Writes the `length` integers of `group` (width at most 64, its bits at `position` and
// inside `data`) to `out`, through spatial differencing of `Order` (0 to 3).
template <int Order>
void expand_group(const BitSpan& data, std::int64_t position, const SecondOrderGroup& group,
                  std::int64_t* out, SpatialDifferencing& differencing);

// Checks the `groups` groups given by `group(g)` for g = 0 .. groups - 1 whose second-order
// values begin at bit `position` of `data`: every width at most 64, the lengths adding up
// to `count`, every value inside `data`. Returns the problem found, empty when there is
// none. Takes time in proportion to `groups` only.
template <class GroupAt>
std::string check_groups(const BitSpan& data, std::int64_t position, std::int64_t groups,
                         const GroupAt& group, std::int64_t count) {
  std::int64_t values = 0;
  std::int64_t end = position;
  for (std::int64_t g = 0; g < groups; ++g) {
    const SecondOrderGroup x = group(g);
    if (x.width > widest_second_order_field) return "a group width over 64 bits";
    if (x.length > static_cast<std::uint64_t>(count - values)) {
      return "group lengths add up to more than the grid's " + std::to_string(count) + " values";
    }
    const auto length = static_cast<std::int64_t>(x.length);
    const auto width = static_cast<std::int64_t>(x.width);
    if (width > 0 && length > (data.bits() - end) / width) {
      return "second-order values past the BDS";
    }
    values += length;
    end += length * width;
  }
  if (values != count) {
    return "group lengths add up to " + std::to_string(values) + " values, the grid needs " +
           std::to_string(count);
  }
  return {};
}

// Gathers the integers into blocks of integer_block and hands each full one to the sink;
// a group may span blocks, spatial differencing carries on across them.
class IntegerBlocks {
 public:
  explicit IntegerBlocks(IntegerSink& sink) : sink_(sink) {}
  IntegerBlocks(const IntegerBlocks&) = delete;
  IntegerBlocks& operator=(const IntegerBlocks&) = delete;

  void push(std::int64_t x) {
    block_[used_++] = x;
    if (used_ == integer_block) flush();
  }

  // The integers of the groups that check_groups accepted, spatial differencing of `Order`
  // undone on the way.
  template <int Order, class GroupAt>
  void write_groups(const BitSpan& data, std::int64_t position, std::int64_t groups,
                    const GroupAt& group, SpatialDifferencing differencing = {}) {
    // Most groups fit in what is left of the block: those go straight in, with the state
    // in locals.
    std::int64_t room = integer_block - used_;
    for (std::int64_t g = 0; g < groups; ++g) {
      const SecondOrderGroup x = group(g);
      const auto length = static_cast<std::int64_t>(x.length);
      if (length < room) {
        expand_group<Order>(data, position, x, block_ + (integer_block - room), differencing);
        room -= length;
      } else {
        used_ = integer_block - room;
        split_group<Order>(data, position, x, differencing);
        room = integer_block - used_;
      }
      position += static_cast<std::int64_t>(x.length * x.width);
    }
    used_ = integer_block - room;
  }

  // Hands over the last, partly filled block.
  void finish() {
    if (used_ > 0) flush();
  }

 private:
  // A group that fills the block: its values over as many blocks as they take.
  template <int Order>
  [[gnu::noinline]] void split_group(const BitSpan& data, std::int64_t position,
                                     SecondOrderGroup piece, SpatialDifferencing& differencing) {
    auto left = static_cast<std::int64_t>(piece.length);
    while (left > 0) {
      const std::int64_t n = std::min(left, integer_block - used_);
      piece.length = static_cast<std::uint64_t>(n);
      expand_group<Order>(data, position, piece, block_ + used_, differencing);
      used_ += n;
      if (used_ == integer_block) flush();
      position += n * static_cast<std::int64_t>(piece.width);
      left -= n;
    }
  }

  [[gnu::noinline]] void flush() {
    sink_.take(block_, used_);
    used_ = 0;
  }

  IntegerSink& sink_;
  std::int64_t used_ = 0;
  std::int64_t block_[integer_block];
};

}  // namespace dovix
