#include "decode/packing/bds_unpack.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "decode/bits/bit_span.h"
#include "decode/bits/packed_integers.h"
#include "decode/numbers/missing_value.h"
#include "decode/numbers/scale_integers.h"

namespace dovix {

namespace {

constexpr int widest_integer = 64;
// Values are unpacked in runs of this many (a multiple of 8) through buffers that stay
// in the first-level cache.
constexpr std::int64_t run_length = 512;

std::int64_t octets_before(const unsigned char* octets, const unsigned char* end) {
  return end > octets ? end - octets : 0;
}

// The packed integers of one record as a sequence of values: the k-th packed integer
// X gives float(reference + scale * X), both operations in double.
class PackedValues {
 public:
  PackedValues(const unsigned char* packed, int bits, std::int64_t octets, double reference,
               double scale)
      : packed_(packed),
        bits_(bits),
        reference_(reference),
        scale_(scale),
        in_single_(single_precision_exact(bits, reference, scale)) {
    const std::int64_t data_bits = octets * 8;
    if (bits > widest_integer) {
      held_ = 0;
    } else if (bits == 0) {
      held_ = std::numeric_limits<std::int64_t>::max();
    } else {
      held_ = data_bits / bits;
    }
    // Groups of eight whose loads stay inside the data.
    if (bits >= 1 && bits <= widest_group_width && octets >= bits + group_overread) {
      const std::int64_t groups = (octets - group_overread) / bits;
      grouped_ = std::min(held_, groups * 8);
    }
  }

  // Writes values k .. k + count - 1 (k a multiple of 8, count at most run_length) into
  // `out`; a value whose bits the data does not hold is missing_value.
  void write(std::int64_t k, std::int64_t count, float* out) const {
    std::int64_t done = 0;
    if (k < grouped_) {
      const std::int64_t n = std::min(count, grouped_ - k);
      std::int32_t ints[run_length];
      unpack_groups(packed_ + k / 8 * bits_, (n + 7) / 8, bits_, ints);
      if (in_single_) {
        scale_integers_in_single(ints, n, static_cast<float>(reference_),
                                 static_cast<float>(scale_), out);
      } else {
        scale_integers(ints, n, reference_, scale_, out);
      }
      done = n;
    }
    for (; done < count && k + done < held_; ++done) {
      const std::uint64_t x =
          bits_ == 0
              ? 0
              : read_bits_by_octet(packed_, (k + done) * static_cast<std::int64_t>(bits_), bits_);
      out[done] = static_cast<float>(reference_ + scale_ * static_cast<double>(x));
    }
    for (; done < count; ++done) out[done] = missing_value;
  }

 private:
  const unsigned char* packed_;
  int bits_;
  double reference_, scale_;
  bool in_single_;            // the same values from single precision arithmetic
  std::int64_t held_ = 0;     // values whose bits the data holds
  std::int64_t grouped_ = 0;  // of them, those taken eight at a time
};

// Without a bitmap the k-th value belongs to point k.
void unpack_every_point(float* values, std::int64_t nxny, const PackedValues& data) {
  for (std::int64_t k = 0; k < nxny; k += run_length) {
    data.write(k, std::min(run_length, nxny - k), values + k);
  }
}

// Under a bitmap the values of a run go to the points whose bits are 1, in order. Bits
// at or past `map_octets` count as 0.
void unpack_mapped_points(float* values, std::int64_t nxny, const unsigned char* bitmap,
                          std::int64_t map_octets, const PackedValues& data) {
  float run[run_length];
  std::int64_t next = 0;      // the next packed value
  std::int64_t taken = 0;     // values of `run` used
  std::int64_t run_size = 0;  // values of `run` written
  auto refill = [&] {
    next += run_size;
    run_size = run_length;
    data.write(next, run_size, run);
    taken = 0;
  };
  const std::int64_t mapped = std::min(nxny, map_octets * 8);
  std::int64_t i = 0;
  for (; i + 8 <= mapped; i += 8) {
    const unsigned octet = bitmap[i / 8];
    if (octet == 0) {
      std::fill(values + i, values + i + 8, missing_value);
      continue;
    }
    if (run_size - taken < 8) {
      // The run ends inside this octet: one point at a time, refilling on the way.
      for (int b = 0; b < 8; ++b) {
        if (octet & (0x80u >> b)) {
          if (taken == run_size) refill();
          values[i + b] = run[taken++];
        } else {
          values[i + b] = missing_value;
        }
      }
      continue;
    }
    if (octet == 0xFF) {
      std::memcpy(values + i, run + taken, 8 * sizeof(float));
      taken += 8;
      continue;
    }
    for (int b = 0; b < 8; ++b) {
      const bool present = octet & (0x80u >> b);
      values[i + b] = present ? run[taken] : missing_value;
      taken += present;
    }
  }
  for (; i < mapped; ++i) {
    if (bitmap[i / 8] & (0x80u >> (i % 8))) {
      if (taken == run_size) refill();
      values[i] = run[taken++];
    } else {
      values[i] = missing_value;
    }
  }
  std::fill(values + i, values + std::max(i, nxny), missing_value);
}

}  // namespace

void BDS_unpack(float* values, const unsigned char* packed, const unsigned char* bitmap,
                int bits_per_value, std::int64_t nxny, double scaled_reference, double value_scale,
                const unsigned char* end) {
  if (nxny <= 0) return;
  const PackedValues data(packed, bits_per_value, octets_before(packed, end), scaled_reference,
                          value_scale);
  if (bitmap) {
    unpack_mapped_points(values, nxny, bitmap, octets_before(bitmap, end), data);
  } else {
    unpack_every_point(values, nxny, data);
  }
}

}  // namespace dovix
