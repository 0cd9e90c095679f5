/*
 * Turns decoded values and grid geometry into text lines, appended one after another to a buffer
 * the caller has sized. Plain row-by-row grids take a path that formats each longitude once and
 * each latitude once a row; other grids have their coordinates computed in blocks. Both paths
 * share the same degree and value formatters, which return lengths and write no terminating null,
 * so the running offset is what keeps the text together.
 */
#include "dump/csv_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "decode/numbers/missing_value.h"
#include "geometry/grid_geometry.h"

namespace dovix {

namespace {

// Millionths of a degree as text, trailing zeros dropped.
int millionths_text(bool negative, std::int64_t millionths, char* out) {
  char* at = out;
  // The sign is tested against the rounded number, so -0.0000004 comes out as "0".
  if (negative && millionths != 0) *at++ = '-';
  at = std::to_chars(at, out + 24, millionths / 1000000).ptr;
  std::int64_t fraction = millionths % 1000000;
  if (fraction != 0) {
    *at++ = '.';
    char digits[6];
    // Filled from the right to keep leading zeros: a fraction of 50000 becomes "050000", then "05"
    // once the trailing zeros go. A nonzero fraction guarantees that the trimming stops.
    for (int k = 5; k >= 0; --k) {
      digits[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    int used = 6;
    while (digits[used - 1] == '0') --used;
    std::memcpy(at, digits, static_cast<std::size_t>(used));
    at += used;
  }
  return static_cast<int>(at - out);
}

}  // namespace

int degrees_text(double degrees, char* out) {
  const double scaled = std::fabs(degrees) * 1e6;
  // Keeps the integer conversion in range; a NaN fails the test as well and falls to printf.
  if (scaled < 1e15) {
    // |degrees| * 1e6 is within 1e-7 of the exact product here, so the rounding is the
    // exact one unless the fraction lies near a half, which printf then decides.
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // 51.5 scales to 51500000 with fraction 0 and is settled here, while 0.0000005 scales to about
    // 0.5 and goes on to printf.
    if (std::fabs(fraction - 0.5) > 1e-3) {
      const auto millionths = static_cast<std::int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
      return millionths_text(degrees < 0, millionths, out);
    }
  }
  // The largest double has 309 digits before the point, so sign, point and six decimals still fit.
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", degrees);
  std::size_t length = std::strlen(text);
  while (text[length - 1] == '0') --length;
  // "%.6f" puts a point in every finite number, so the zeros dropped are decimals only:
  // "100.000000" shrinks to "100." and then to "100".
  if (text[length - 1] == '.') --length;
  const char* start = text;
  if (length == 2 && std::strncmp(text, "-0", 2) == 0) {
    ++start;
    --length;
  }
  length = std::min<std::size_t>(length, 24);
  std::memcpy(out, start, length);
  return static_cast<int>(length);
}

int value_text(float value, char* out) {
  // Length 0 leaves the field empty in a line and is how callers recognise a missing value.
  if (value == missing_value) return 0;
  return static_cast<int>(std::to_chars(out, out + 16, value).ptr - out);
}

namespace {

// A regular grid's longitudes repeat on every row: the text of each column is made once.
std::size_t format_separable_lines(const float* values, const GridGeometry& g, std::int64_t first,
                                   std::int64_t count, char* out) {
  constexpr std::size_t room = 24;
  const auto ni = static_cast<std::size_t>(g.ni);
  std::vector<char> columns(ni * room);
  std::vector<int> lengths(ni);
  for (std::size_t i = 0; i < ni; ++i) {
    lengths[i] = degrees_text(g.column_longitudes[i], columns.data() + i * room);
  }
  std::size_t used = 0;
  // A piece may start in mid-row: with 360 columns, point 725 is column 5 of row 2.
  auto i = static_cast<std::size_t>(first % g.ni);
  auto j = static_cast<std::size_t>(first / g.ni);
  char lat_text[room];
  int lat_length = degrees_text(g.row_latitudes[j], lat_text);
  for (std::int64_t k = 0; k < count; ++k) {
    std::memcpy(out + used, lat_text, static_cast<std::size_t>(lat_length));
    used += static_cast<std::size_t>(lat_length);
    out[used++] = ',';
    std::memcpy(out + used, columns.data() + i * room, static_cast<std::size_t>(lengths[i]));
    used += static_cast<std::size_t>(lengths[i]);
    out[used++] = ',';
    used += static_cast<std::size_t>(value_text(values[k], out + used));
    out[used++] = '\n';
    // The second test stops the last point of the grid from fetching a latitude beyond the last
    // row.
    if (++i == ni && k + 1 < count) {
      i = 0;
      lat_length = degrees_text(g.row_latitudes[++j], lat_text);
    }
  }
  return used;
}

}  // namespace

std::size_t format_csv_lines(const float* values, const GridGeometry& geometry, std::int64_t first,
                             std::int64_t count, char* out) {
  // The fast path needs longitude to run fastest and to depend on the column alone. It also reads
  // its first latitude before the loop, so an empty piece must not reach it.
  if (geometry.layout == GeometryLayout::separable && !geometry.rotated && !geometry.column_major &&
      count > 0) {
    return format_separable_lines(values, geometry, first, count, out);
  }
  constexpr std::int64_t block = 1024;
  double lat[block];
  double lon[block];
  // Neighbouring points share a latitude (a row) more often than not: its text is kept.
  double last_lat = std::nan("");
  char lat_text[24];
  int lat_length = 0;
  std::size_t used = 0;
  for (std::int64_t start = 0; start < count; start += block) {
    const std::int64_t n = std::min(block, count - start);
    point_coordinates(geometry, first + start, n, lat, lon);
    for (std::int64_t k = 0; k < n; ++k) {
      if (!std::isnan(lat[k])) {
        // The NaN start value equals nothing, so the first located point always has its latitude
        // formatted.
        if (lat[k] != last_lat) {
          lat_length = degrees_text(lat[k], lat_text);
          last_lat = lat[k];
        }
        std::memcpy(out + used, lat_text, static_cast<std::size_t>(lat_length));
        used += static_cast<std::size_t>(lat_length);
        out[used++] = ',';
        used += static_cast<std::size_t>(degrees_text(lon[k], out + used));
      } else {
        // With the comma below this makes ",,VALUE", keeping three fields in the line.
        out[used++] = ',';
      }
      out[used++] = ',';
      used += static_cast<std::size_t>(value_text(values[start + k], out + used));
      out[used++] = '\n';
    }
  }
  return used;
}

void CsvDump::header(const DumpRecord& /*record*/, std::string& out) const {
  if (headers_) out += csv_header;
}

std::size_t CsvDump::piece_room(std::int64_t count) const {
  return static_cast<std::size_t>(count) * csv_line_room;
}

std::size_t CsvDump::piece(const DumpRecord& record, const float* values, std::int64_t first,
                           std::int64_t count, unsigned char* out) const {
  // The geometry must be set: takes_coordinates() is what makes work_on_record build it and put it
  // in the block.
  return format_csv_lines(values, *record.geometry, first, count, reinterpret_cast<char*>(out));
}

}  // namespace dovix
