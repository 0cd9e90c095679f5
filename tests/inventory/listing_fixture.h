#pragma once

// Helpers for the listing tests: a record built by the test builder and split as the record
// loop splits it, and the text a listing writes to a stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grib/record_sections.h"
#include "support/grib_builder.h"

namespace dovix::test {

// The octets of `record` in a buffer followed by the zeroed slack, and their sections.
class SplitRecord {
 public:
  explicit SplitRecord(const GribRecord& record) {
    const Octets octets = record.bytes();
    const auto length = static_cast<std::int64_t>(octets.size());
    buffer_.assign(octets.begin(), octets.end());
    buffer_.resize(octets.size() + record_slack, 0);
    const SplitResult split = split_grib(buffer_.data(), length, length);
    EXPECT_TRUE(split.ok);
    sections_ = split.sections;
  }
  SplitRecord(const SplitRecord&) = delete;
  SplitRecord& operator=(const SplitRecord&) = delete;
  const RecordSections& sections() const { return sections_; }

 private:
  std::vector<unsigned char> buffer_;
  RecordSections sections_;
};

// What `print` writes to the stream it is given.
template <typename Print>
std::string captured(Print&& print) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  if (!stream) return "<no stream>";
  print(stream);
  std::fclose(stream);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace dovix::test
