#pragma once

#include <memory>

#include "dump/dump_format.h"
#include "dump/dump_writer.h"

namespace dovix {

// The writer of `format` (not dump_none, nor dump_netcdf, which writes a whole file): `headers` for
// -h/-nh, `grid_size_words` for -M.
std::unique_ptr<DumpWriter> make_dump_writer(DumpFormat format, bool headers, bool grid_size_words);

}  // namespace dovix
