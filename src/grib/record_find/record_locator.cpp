#include "grib/record_find/record_locator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "grib/fields/octets.h"
#include "grib/record_find/record_framing.h"
#include "grib/record_find/record_length.h"

namespace dovix {

namespace {

constexpr int first_windows = 3;

// Octets after a "GRIB" that hold its edition (IS octet 8).
constexpr std::int64_t edition_octets = 8;

bool is_marker(const unsigned char* at) {
  return at[1] == 'R' && at[2] == 'I' && at[3] == 'B';
}

// Octets of a GRIB edition 2 message's indicator section (its total length in the last 8)
// and of its end section.
constexpr std::int64_t edition2_indicator = 16;
constexpr std::int64_t edition2_least = edition2_indicator + 4;

// Whether the edition 2 header at window offset `j` (input offset `at`) of a window of
// `n` octets begins a message rather than octets that happen to read "GRIB" and 2: a
// length that covers its indicator and end sections, and ends inside the input on
// "7777". A stream is never read ahead for it: where the message ends past the window
// (and the input does not end in it), only the length is tested.
bool edition2_message(InputReader& file, const unsigned char* window, std::int64_t n,
                      bool last_window, std::int64_t j, std::int64_t at) {
  if (j + edition2_indicator > n) return false;  // the input ends first
  std::uint64_t length = 0;
  for (int k = 8; k < 16; ++k) length = length << 8 | window[j + k];
  if (length < static_cast<std::uint64_t>(edition2_least)) return false;
  if (length <= static_cast<std::uint64_t>(n - j)) {
    return std::memcmp(window + j + static_cast<std::int64_t>(length) - 4, "7777", 4) == 0;
  }
  if (last_window) return false;
  if (file.forward_only()) return true;
  if (length > static_cast<std::uint64_t>(INT64_MAX - at)) return false;
  unsigned char end[4];
  const std::int64_t end_at = at + static_cast<std::int64_t>(length) - 4;
  return file.read_at(end_at, end, 4) == 4 && std::memcmp(end, "7777", 4) == 0;
}

// The first GRIB edition 1 record whose "GRIB" lies before `record_limit` in the window
// of `n` octets, or -1; edition 2 messages before it (and before `edition2_limit`) are
// noted. Only a 'G' found by memchr costs more than the scan.
std::int64_t scan_window(InputReader& file, const unsigned char* window, std::int64_t n,
                         bool last_window, std::int64_t record_limit, std::int64_t edition2_limit,
                         std::int64_t position, SearchNotes& notes) {
  const std::int64_t limit = record_limit > edition2_limit ? record_limit : edition2_limit;
  std::int64_t j = 0;
  while (j < limit) {
    const void* g = std::memchr(window + j, 'G', static_cast<std::size_t>(limit - j));
    if (!g) break;
    j = static_cast<const unsigned char*>(g) - window;
    if (j + edition_octets <= n && is_marker(window + j)) {
      const unsigned edition = window[j + 7];
      if (edition == 1 && j < record_limit) return j;
      if (edition == 2 && j < edition2_limit && position + j > notes.last_edition2 &&
          edition2_message(file, window, n, last_window, j, position + j)) {
        notes.note_edition2(position + j);
      }
    }
    ++j;
  }
  return -1;
}

}  // namespace

std::int64_t seek_grib(InputReader& file, std::int64_t& position, std::int64_t& length,
                       unsigned char* buffer, int window, SearchNotes& notes) {
  // A stream holds the record found from its "GRIB" on, for the reads of its sections and
  // of the record itself, and lets it go with the first read of the next search (which may
  // start inside it, after a record that its octets do not frame).
  // The first windows are small, as the record that follows another usually stands at the
  // first octet; past them the search goes on in wide windows to the end of the input.
  // Past the first windows the search reads into a room of its own, in windows that
  // double from wide_window to widest_window: a short gap costs a short read, and a long
  // one (a text header, zero fill) goes at the speed of the read and of memchr, in reads
  // large enough to go straight from the file into the room.
  // A stream keeps only the tail of a read larger than its block, where a record found
  // early in the window would be gone: its windows stay at wide_window.
  const std::int64_t widest = file.forward_only() ? wide_window : widest_window;
  std::unique_ptr<unsigned char[]> room;
  std::int64_t size = window;
  for (int attempt = 0;; ++attempt) {
    if (attempt == first_windows) {
      room.reset(new unsigned char[static_cast<std::size_t>(widest)]);
      size = wide_window;
    } else if (attempt > first_windows) {
      size = std::min(2 * size, widest);
    }
    unsigned char* const at = room ? room.get() : buffer;
    // No file reaches this far, and stepping on would overflow the position.
    if (position > INT64_MAX - size) break;
    const std::int64_t n = file.read_at(position, at, size);
    if (attempt == 0) file.keep_from(-1);
    if (n < 0) break;
    if (position == 0 && notes.lead_size < 0) {
      notes.lead_size =
          static_cast<int>(n < SearchNotes::lead_capacity ? n : SearchNotes::lead_capacity);
      std::memcpy(notes.lead, at, static_cast<std::size_t>(notes.lead_size));
    }
    // A window short of its size ends the input: an edition 2 header is noted up to the
    // last octet that can hold its edition, while a record needs more than the overlap.
    const bool last = n < size;
    const std::int64_t record_limit = n - window_overlap;
    const std::int64_t edition2_limit = last ? n - edition_octets + 1 : record_limit;
    std::int64_t j = scan_window(file, at, n, last, record_limit, edition2_limit, position, notes);
    if (j >= 0) {
      ++notes.records_found;
      position += j;
      file.keep_from(position);
      if (room) {
        // The record's first octets go to the front of `buffer`, as many as a wide
        // window of the buffer would hold of them.
        std::memcpy(buffer, at + j,
                    static_cast<std::size_t>(std::min<std::int64_t>(n - j, wide_window)));
        j = 0;
      }
      length = get_u24(buffer + j + 4);
      // Only a record with the top bit set may need its sections for its length.
      if (length & large_record_flag) length = frame_record(file, position).record_length;
      return j;
    }
    if (last) break;
    position += size - window_overlap;
  }
  length = 0;
  return -1;
}

}  // namespace dovix
