#pragma once

#include <cstddef>

namespace dovix {

// What the first octets of an input without GRIB edition 1 records say it is.
// grib_cut: "GRIB" at offset 0, though no record was found.
enum class InputKind { unknown, empty, gzip, bzip2, xz, zstd, netcdf, hdf5, text, grib_cut };

// Tells the kind from the first `size` octets of the input (a few are enough).
InputKind input_kind(const unsigned char* lead, std::size_t size);

// The command that reads a compressed kind to standard output ("zcat", ...); null for a
// kind that is no compression.
const char* decompressor(InputKind kind);

}  // namespace dovix
