#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "decode/grid/grid_size.h"
#include "geometry/grid_layout.h"
#include "grib/record_read/record_sections.h"

namespace dovix {

// What a dump writer is told of one dumped record. `sections` points into the record's
// octets and is valid only while header() runs; the rest stays with the record until its
// trailer is made.
struct DumpRecord {
  std::int64_t number = 0;    // the record's number, as listed
  std::int64_t position = 0;  // file offset of its "GRIB"
  const RecordSections* sections = nullptr;
  GridSize grid;  // the grid of its values
  // Where each value lies, for a writer that takes coordinates (null otherwise).
  std::shared_ptr<const GridGeometry> geometry;
};

// One dump format. A record's block in the dump file is header(), then the octets of its
// values piece by piece in value order, then trailer(); the caller writes them in that
// order, and only the caller writes. The values of a record come as pieces of any size
// (the caller chooses; `first` is the index of the piece's first value in the record, so
// that a writer may add each value's coordinates), and pieces of one or of several
// records are made on several threads at once: a writer keeps no state of its own in
// them. header() and trailer() run on the thread that works on the record, records of
// the run in any order.
//
// Adding a format: a class of its own, a DumpFormat, a row in make_dump_writer and its
// option.
class DumpWriter {
 public:
  virtual ~DumpWriter() = default;

  // False for a format of the record's octets rather than of its decoded values: it has
  // no pieces, and its header is made before the values are decoded.
  virtual bool takes_values() const { return true; }

  // Whether the record's coordinates go with its values: a record without them (or with
  // bad ones) then ends the run before its block is made.
  virtual bool takes_coordinates() const { return false; }

  // Whether the dump file is opened as a text file.
  virtual bool text_file() const { return false; }

  // Whether piece() may write its octets over its own values (at most 4 octets a value,
  // in value order): the caller then makes one piece of a record's values, in place.
  virtual bool in_place() const { return false; }

  // Appends to `out` the octets that open the record's block.
  virtual void header(const DumpRecord& record, std::string& out) const = 0;

  // The most octets piece() writes for `count` values.
  virtual std::size_t piece_room(std::int64_t count) const = 0;

  // Writes into `out` the octets of the `count` values at `values`, values first ..
  // first + count - 1 of `record`, and returns their length.
  virtual std::size_t piece(const DumpRecord& record, const float* values, std::int64_t first,
                            std::int64_t count, unsigned char* out) const = 0;

  // Appends to `out` the octets that close the record's block.
  virtual void trailer(const DumpRecord& record, std::string& out) const = 0;
};

}  // namespace dovix
