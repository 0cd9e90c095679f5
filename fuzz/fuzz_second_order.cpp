// Fuzzes the second-order decoder alone. The input is that of fuzz_grib_file (a first
// octet, then a GRIB record); the BDS of the record is handed to the decoder in a block of
// exactly its size, with the grid's counts worked out from the GDS and the bitmap as the
// program does for a regular grid, so that any read past the BDS is seen.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "decode/packing/boustrophedonic_order.h"
#include "decode/packing/packing.h"
#include "decode/packing/second_order.h"
#include "grib/fields/bms_fields.h"
#include "grib/fields/gds_fields.h"
#include "grib/fields/octets.h"
#include "grib/record_read/record_sections.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dovix;
  if (size < 2) return 0;
  std::vector<unsigned char> record(data + 1, data + size);
  const auto length = static_cast<std::int64_t>(record.size());
  record.resize(record.size() + record_slack, 0);
  const SplitResult split = split_grib(record.data(), length, length);
  if (!split.ok || !split.sections.gds || !split.sections.bds) return 0;
  const RecordSections& s = split.sections;
  const std::int64_t held = s.record_end - s.bds;
  const std::int64_t bds_size =
      std::clamp<std::int64_t>(s.bds_length, 0, std::max<std::int64_t>(held, 0));
  auto bds = std::make_unique<unsigned char[]>(static_cast<std::size_t>(bds_size) + 1);
  std::memcpy(bds.get(), s.bds, static_cast<std::size_t>(bds_size));
  const std::span<const unsigned char> span(bds.get(), static_cast<std::size_t>(bds_size));

  const std::int64_t nx = gds_nx(s.gds), ny = gds_ny(s.gds);
  if (nx * ny > (1 << 20)) return 0;
  const unsigned char* bitmap = s.bms ? bms_bits(s.bms) : nullptr;
  const std::int64_t map_octets = bitmap ? s.record_end - bitmap : 0;
  std::vector<std::int64_t> rows(static_cast<std::size_t>(ny), 0);
  std::int64_t coded = 0;
  for (std::int64_t i = 0; i < nx * ny; ++i) {
    const bool present = !bitmap || (i / 8 < map_octets && (bitmap[i / 8] & (0x80 >> (i % 8))));
    rows[static_cast<std::size_t>(i / nx)] += present;
    coded += present;
  }
  std::vector<std::int64_t> ints;
  const SecondOrderResult r = second_order_integers(span, rows, coded, ints);
  // A sound record gives its count of integers; any other a reason and no integers.
  const bool consistent =
      r.ok ? static_cast<std::int64_t>(ints.size()) == coded : ints.empty() && !r.problem.empty();
  if (!consistent) __builtin_trap();
  if (r.ok && span.size() >= 14 && packing_boustrophedonic(packing_of(span.data()), span.data())) {
    std::vector<float> values(static_cast<std::size_t>(nx * ny));
    for (std::size_t i = 0; i < values.size() && i < ints.size(); ++i) {
      values[i] = static_cast<float>(ints[i]);
    }
    reverse_odd_rows(values.data(), nx, ny);
  }
  return 0;
}
