#pragma once

// What a Record holds: its octets, followed by the zeroed slack the decoders read into,
// and what every use of it needs first (its sections and grid size), made once.

#include <cstdint>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/packing/coded_values.h"
#include "dovix/record.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

struct Record::Impl {
  // `octets` holds `available` octets of the record and record_slack zeroed ones after
  // them; the sections point into it, so an Impl is never copied or moved.
  Impl(const RecordEntry& entry, std::vector<unsigned char> octets, std::int64_t available);
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  RecordEntry entry;
  std::vector<unsigned char> octets;
  std::int64_t available = 0;
  RecordSections sections;
  CodedValues coded;
  GridSize grid;
  std::string warnings;
};

const Record::Impl& record_impl(const Record& record);

}  // namespace dovix
