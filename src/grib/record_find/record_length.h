#pragma once

#include <cstdint>

// The length of a record and of its BDS. IS octets 5-7 hold 24 bits; longer records set
// the top bit and state the length in units of 120 octets, the BDS length (octets 1-3)
// then holding the remainder: with c the low 23 bits and S the stored BDS length below
// 120, the record is c x 120 - S + 4 octets long and its BDS ends 4 octets before that.
// A true BDS of a record that long is never shorter than 120 octets, so a larger S leaves
// the 24-bit length as it stands.

namespace dovix {

inline constexpr std::int64_t large_record_flag = 0x800000;
inline constexpr std::int64_t large_record_unit = 120;
// The longest record the coding can frame (about 1 GB).
inline constexpr std::int64_t longest_record = 0x7FFFFF * large_record_unit;

// `stated` is IS octets 5-7, `stored_bds` BDS octets 1-3.
inline bool large_record_coded(std::int64_t stated, std::int64_t stored_bds) {
  return (stated & large_record_flag) != 0 && stored_bds < large_record_unit;
}

inline std::int64_t true_record_length(std::int64_t stated, std::int64_t stored_bds) {
  if (!large_record_coded(stated, stored_bds)) return stated;
  return (stated & (large_record_flag - 1)) * large_record_unit - stored_bds + 4;
}

// `bds_offset` is the record offset of BDS octet 1.
inline std::int64_t true_bds_length(std::int64_t stated, std::int64_t stored_bds,
                                    std::int64_t bds_offset) {
  if (!large_record_coded(stated, stored_bds)) return stored_bds;
  return true_record_length(stated, stored_bds) - bds_offset - 4;
}

}  // namespace dovix
