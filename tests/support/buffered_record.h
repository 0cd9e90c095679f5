#pragma once

// A built record split as the record loop splits it: the octets in a buffer with the
// slack after them (zeroed as the record loader leaves it, or set to `slack_fill` so that
// a test sees any read past the record).

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "grib/record_read/record_sections.h"
#include "support/grib_builder.h"

namespace dovix::test {

struct BufferedRecord {
  Octets buffer;
  RecordSections sections;

  explicit BufferedRecord(const GribRecord& record, std::uint8_t slack_fill = 0)
      : BufferedRecord(record.bytes(), slack_fill) {}
  BufferedRecord(Octets octets, std::uint8_t slack_fill) : buffer(std::move(octets)) {
    const auto length = static_cast<std::int64_t>(buffer.size());
    buffer.resize(buffer.size() + record_slack, slack_fill);
    const SplitResult split = split_grib(buffer.data(), length, length);
    EXPECT_TRUE(split.ok);
    sections = split.sections;
  }
  BufferedRecord(const BufferedRecord&) = delete;
  BufferedRecord& operator=(const BufferedRecord&) = delete;
};

}  // namespace dovix::test
