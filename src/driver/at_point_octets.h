#pragma once

#include <cstdint>
#include <vector>

#include "driver/run_options.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// What -at reads of a record past its headers: under simple packing, the octets of the
// packed value of the point nearest to each place. A record whose point or value the
// headers do not settle (another packing, a grid it cannot place, a count that disagrees,
// a bitmap counted over a PL list) is read whole, and its run says why as with any record.
class AtPointOctets final : public PartialRead {
 public:
  explicit AtPointOctets(const std::vector<AtPlace>& places) : places_(places) {}
  bool octets_needed(const unsigned char* record, std::int64_t length,
                     std::vector<OctetRange>& ranges) const override;

 private:
  const std::vector<AtPlace>& places_;
};

}  // namespace dovix
