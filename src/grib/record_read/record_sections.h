#pragma once

#include <array>
#include <cstdint>

namespace dovix {

// Zeroed octets that the record buffer always holds after the octets read, so that the
// fixed fields of a section that starts inside the record (at most 45 octets of a PDS, 28
// of a GDS, 11 of a BDS) can be read without a test: beyond the record they read as 0.
inline constexpr std::int64_t record_slack = 64;

// The one record held in the record buffer, split into its sections. Every section
// pointer lies inside [record, record_end - 4]; `gds` and `bms` are null when absent.
struct RecordSections {
  const unsigned char* record = nullptr;
  std::int64_t record_length = 0;             // total length from IS octets 5-7
  const unsigned char* record_end = nullptr;  // one past the last octet read
  const unsigned char* pds = nullptr;
  const unsigned char* gds = nullptr;
  const unsigned char* bms = nullptr;
  const unsigned char* bds = nullptr;
  const unsigned char* end_section = nullptr;
  std::int64_t pds_length = 0;
  std::int64_t gds_length = 0;
  std::int64_t bms_length = 0;
  std::int64_t bds_length = 0;
};

struct SplitResult {
  bool ok = false;
  RecordSections sections;
  std::array<unsigned char, 4> found{};  // the octets where "7777" should be (0 past the data)
};

// Locates the sections of the `available` octets at `record` (followed by record_slack
// zeroed octets). Reads nothing at or past record + available + record_slack; a section
// length that points outside the octets read gives ok = false with the octets found there.
SplitResult split_grib(const unsigned char* record, std::int64_t record_length,
                       std::int64_t available);

}  // namespace dovix
