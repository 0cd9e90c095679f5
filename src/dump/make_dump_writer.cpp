/*
 * Maps a dump format to a new writer that the caller owns, handing each class only the options its
 * constructor takes.
 */
#include "dump/make_dump_writer.h"

#include "dump/binary_dump.h"
#include "dump/csv_dump.h"
#include "dump/grib_copy.h"
#include "dump/ieee_dump.h"
#include "dump/text_dump.h"

namespace dovix {

std::unique_ptr<DumpWriter> make_dump_writer(DumpFormat format, bool headers,
                                             bool grid_size_words) {
  switch (format) {
    case dump_binary:
      return std::make_unique<BinaryDump>(headers, grid_size_words);
    case dump_text:
      return std::make_unique<TextDump>(headers);
    case dump_ieee:
      return std::make_unique<IeeeDump>(headers);
    case dump_grib:
      return std::make_unique<GribCopy>();
    case dump_csv:
      return std::make_unique<CsvDump>(headers);
    // These formats, and a value outside the enumeration, give null, so the caller must rule them
    // out or test the result.
    case dump_none:
    case dump_netcdf:  // a whole file, not a block a record: the netCDF run writes it
      break;
  }
  return nullptr;
}

}  // namespace dovix
