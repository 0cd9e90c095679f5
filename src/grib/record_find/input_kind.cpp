/*
 * Compares the leading octets of an input with a table of signatures and, where none matches,
 * tests them as plain text. The kind found can then be mapped to a command, null for the
 * uncompressed ones.
 */
#include "grib/record_find/input_kind.h"

#include <cstring>

namespace dovix {

namespace {

struct Signature {
  InputKind kind;
  const char* octets;
  // Stated rather than measured, as the xz signature ends in a zero octet that strlen would drop.
  std::size_t size;
};

// The magic numbers at offset 0: gzip (RFC 1952), bzip2, xz, zstd frames, netCDF classic
// and 64-bit offset ("CDF" then version 1, 2 or 5), HDF5 (and so netCDF-4).
const Signature signatures[] = {
    {InputKind::gzip, "\x1f\x8b", 2},
    {InputKind::bzip2, "BZh", 3},
    {InputKind::xz,
     "\xfd"
     "7zXZ\0",
     6},
    {InputKind::zstd, "\x28\xb5\x2f\xfd", 4},
    {InputKind::netcdf, "CDF\x01", 4},
    {InputKind::netcdf, "CDF\x02", 4},
    {InputKind::netcdf, "CDF\x05", 4},
    {InputKind::hdf5, "\x89HDF\r\n\x1a\n", 8},
    {InputKind::grib_cut, "GRIB", 4},
};

// ASCII only: one octet of 0x80 or above makes it false.
bool is_text(const unsigned char* lead, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = lead[i];
    if (!(c >= 0x20 && c < 0x7f) && c != '\n' && c != '\r' && c != '\t') return false;
  }
  return true;
}

}  // namespace

InputKind input_kind(const unsigned char* lead, std::size_t size) {
  if (size == 0) return InputKind::empty;
  for (const Signature& s : signatures) {
    // The size test keeps memcmp inside `lead`: the three octets "GRI" match nothing here and end
    // as text.
    if (size >= s.size && std::memcmp(lead, s.octets, s.size) == 0) return s.kind;
  }
  return is_text(lead, size) ? InputKind::text : InputKind::unknown;
}

const char* decompressor(InputKind kind) {
  switch (kind) {
    case InputKind::gzip:
      return "zcat";
    case InputKind::bzip2:
      return "bzcat";
    case InputKind::xz:
      return "xzcat";
    case InputKind::zstd:
      return "zstdcat";
    default:
      return nullptr;
  }
}

}  // namespace dovix
