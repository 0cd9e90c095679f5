#include "grib/record_read/record_loader.h"

#include <cstring>

#include "grib/record_read/record_headers.h"
#include "grib/record_read/read_grib.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

namespace {

constexpr std::int64_t growth_margin = 1000;

}  // namespace

RecordBuffer::RecordBuffer()
    : octets_(new unsigned char[static_cast<std::size_t>(initial_size)]), size_(initial_size) {}

void RecordBuffer::ensure(std::int64_t length) {
  if (length + record_slack <= size()) return;
  // The next read fills the record afresh, so the old octets need not survive: they are
  // given back first, and the two blocks never take room together.
  octets_.reset();
  size_ = 0;
  octets_.reset(new unsigned char[static_cast<std::size_t>(length + growth_margin)]);
  size_ = length + growth_margin;
}

RecordView load_record(InputReader& file, RecordBuffer& buffer, std::int64_t position,
                       std::int64_t length, RecordNeed need) {
  buffer.ensure(length);
  std::int64_t read =
      need == RecordNeed::headers ? read_record_headers(file, position, length, buffer.data()) : -1;
  if (read < 0) read = static_cast<std::int64_t>(read_grib(file, position, length, buffer.data()));
  std::memset(buffer.data() + read, 0, record_slack);
  return {buffer.data(), read};
}

}  // namespace dovix
