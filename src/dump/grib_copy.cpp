#include "dump/grib_copy.h"

namespace dovix {

void write_grib_copy(std::FILE* dump, const RecordSections& sections) {
  // The octets read: the full record_length unless the file ended inside the record.
  const auto count = static_cast<std::size_t>(sections.record_end - sections.record);
  std::fwrite(sections.record, 1, count, dump);
}

}  // namespace dovix
