#pragma once

#include <cstddef>
#include <cstdint>

#include "dump/dump_writer.h"
#include "geometry/grid_layout.h"

namespace dovix {

// CSV block: the line "lat,lon,value" when `headers`, then "LAT,LON,VALUE" for each point
// in stored order. Degrees are rounded to 6 decimals, trailing zeros and a trailing point
// dropped; the value is the shortest decimal that reads back to the same single, empty
// for a missing point (and both degrees empty for a space-view point off the disk).
class CsvDump final : public DumpWriter {
 public:
  explicit CsvDump(bool headers) : headers_(headers) {}
  bool takes_coordinates() const override { return true; }
  bool text_file() const override { return true; }
  void header(const DumpRecord& record, std::string& out) const override;
  std::size_t piece_room(std::int64_t count) const override;
  std::size_t piece(const DumpRecord& record, const float* values, std::int64_t first,
                    std::int64_t count, unsigned char* out) const override;
  void trailer(const DumpRecord& /*record*/, std::string& /*out*/) const override {}

 private:
  bool headers_;
};

inline constexpr const char* csv_header = "lat,lon,value\n";

// Room for one point's line.
inline constexpr std::size_t csv_line_room = 64;

// Writes the lines of points [first, first + count), whose values are values[0 .. count),
// into `out`, which has room for count lines of csv_line_room, and returns their length.
std::size_t format_csv_lines(const float* values, const GridGeometry& geometry, std::int64_t first,
                             std::int64_t count, char* out);

// `degrees` rounded to 6 decimals as above ("51.5", "-0.1", "360"); -0 is written "0".
// Needs room for 24 characters; returns the length.
int degrees_text(double degrees, char* out);

// The shortest text that reads back to `value` as a single, or nothing for the missing
// value. Needs room for 16 characters; returns the length.
int value_text(float value, char* out);

}  // namespace dovix
