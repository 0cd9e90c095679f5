#include "grib/record_read/record_headers.h"

#include <algorithm>

#include "grib/fields/pl_list.h"
#include "grib/record_find/section_walk.h"

namespace dovix {

namespace {

// The fixed fields that are read of each section, past its length if need be.
constexpr std::int64_t pds_fixed = 45;
constexpr std::int64_t gds_fixed = 28;
constexpr std::int64_t bms_fixed = 6;
constexpr std::int64_t bds_fixed = 11;
// Loads of the leading octets grow by at least this much, so that a walk over the
// section lengths takes few reads.
constexpr std::int64_t load_step = 4096;

// The record's leading octets, loaded into the buffer as the walk needs them.
class Prefix {
 public:
  Prefix(InputReader& file, std::int64_t position, std::int64_t length, unsigned char* buffer)
      : file_(file), position_(position), length_(length), buffer_(buffer) {}

  // Makes [0, end) hold the record's octets (clipped to its length); false when the file
  // ends first.
  bool load(std::int64_t end) {
    end = std::min(end, length_);
    if (end <= loaded_) return true;
    end = std::min(std::max(end, loaded_ + load_step), length_);
    const std::int64_t want = end - loaded_;
    if (file_.read_at(position_ + loaded_, buffer_ + loaded_, want) != want) {
      failed_ = true;
      return false;
    }
    loaded_ = end;
    return true;
  }

  // The octet at `offset` as the splitter sees it in a whole read: 0 past the record.
  unsigned char octet(std::int64_t offset) {
    if (offset < 0 || offset >= length_ || !load(offset + 1)) return 0;
    return buffer_[offset];
  }

  bool failed() const { return failed_; }

 private:
  InputReader& file_;
  std::int64_t position_, length_;
  unsigned char* buffer_;
  std::int64_t loaded_ = 0;
  bool failed_ = false;
};

bool read_exactly(InputReader& file, std::int64_t position, unsigned char* out,
                  std::int64_t count) {
  return count <= 0 || file.read_at(position, out, count) == count;
}

}  // namespace

std::int64_t read_record_headers(InputReader& file, std::int64_t position, std::int64_t length,
                                 unsigned char* buffer) {
  if (length <= header_read_threshold) return -1;
  Prefix prefix(file, position, length, buffer);
  const SectionOffsets at = walk_sections([&](std::int64_t o) { return prefix.octet(o); });

  std::int64_t end = std::max(at.pds + pds_fixed, at.bds + bds_fixed);
  // The load runs from the record's start, so every octet before the BDS (the whole GDS
  // with a quasi-regular grid's PL list) is read.
  const std::int64_t gds_end = at.gds + std::max(gds_fixed, at.gds_length);
  if (at.gds >= 0) end = std::max(end, gds_end);
  if (at.bms >= 0) {
    // The bitmap is counted over the points of the GDS, or, without one, over the bits the
    // BMS itself holds.
    std::int64_t bitmap = std::max(bms_fixed, at.bms_length);
    if (at.gds >= 0) {
      auto u16 = [&](std::int64_t o) { return prefix.octet(o) << 8 | prefix.octet(o + 1); };
      std::int64_t points = std::int64_t{u16(at.gds + 6)} * u16(at.gds + 8);
      // A GDS inside the record reads as in a whole read once loaded; one that runs past
      // it frames no record, and its claim is only clipped to the record.
      if (gds_end <= length && prefix.load(gds_end) &&
          gds_quasi_regular(buffer + at.gds, at.gds_length)) {
        const PlList pl = gds_pl_list(buffer + at.gds, at.gds_length);
        points = pl.fits ? pl_sum(buffer + at.gds, pl) : 0;
      }
      bitmap = std::max(bitmap, bms_fixed + (points + 7) / 8);
    }
    end = std::max(end, at.bms + bitmap);
  }
  if (!prefix.load(end) || prefix.failed()) return -1;
  // A packing other than simple grid-point packing (flags 0x80, 0x40 or 0x10) keeps the
  // count the grid check needs deeper in the BDS (second order: in its group lengths).
  if (prefix.octet(at.bds + 3) & 0xD0) return -1;

  // The end section's four octets (as far as they lie in the record) and the record's
  // last octet, which shows that the file holds all of it.
  if (at.end < length && !read_exactly(file, position + at.end, buffer + at.end,
                                       std::min<std::int64_t>(4, length - at.end))) {
    return -1;
  }
  if (!read_exactly(file, position + length - 1, buffer + length - 1, 1)) return -1;
  return length;
}

}  // namespace dovix
