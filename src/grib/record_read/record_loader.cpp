#include "grib/record_read/record_loader.h"

#include <algorithm>
#include <cstring>

#include "grib/record_read/read_grib.h"
#include "grib/record_read/record_headers.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

namespace {

constexpr std::int64_t growth_margin = 1000;

// After the headers of a record, the octets `partial` asks for; false when the record is to
// be read whole.
bool read_partial(InputReader& file, std::int64_t position, std::int64_t length,
                  unsigned char* record, const PartialRead& partial) {
  std::vector<OctetRange> ranges;
  if (!partial.octets_needed(record, length, ranges)) return false;
  for (const OctetRange& range : ranges) {
    const std::int64_t begin = std::max<std::int64_t>(range.begin, 0);
    const std::int64_t end = std::min(range.end, length);
    if (begin >= end) continue;
    if (file.read_at(position + begin, record + begin, end - begin) != end - begin) return false;
  }
  return true;
}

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
                       std::int64_t length, RecordNeed need, const PartialRead* partial) {
  buffer.mapped_.release();
  const bool whole = need == RecordNeed::values || need == RecordNeed::octets;
  if (whole && buffer.map_large_records_ &&
      buffer.mapped_.map(file.descriptor(), position, length)) {
    return {buffer.mapped_.octets(), length};
  }
  buffer.ensure(length);
  const bool points = need == RecordNeed::points && partial;
  std::int64_t read = need == RecordNeed::headers || points
                          ? read_record_headers(file, position, length, buffer.data())
                          : -1;
  if (read >= 0 && points) {
    std::memset(buffer.data() + read, 0, record_slack);
    if (!read_partial(file, position, length, buffer.data(), *partial)) read = -1;
  }
  if (read < 0) read = static_cast<std::int64_t>(read_grib(file, position, length, buffer.data()));
  std::memset(buffer.data() + read, 0, record_slack);
  return {buffer.data(), read};
}

}  // namespace dovix
