#include "dump/grib_copy.h"

#include <string>

namespace dovix {

void GribCopy::header(const DumpRecord& record, std::string& out) const {
  // The octets read: the full record_length unless the file ended inside the record.
  const RecordSections& sections = *record.sections;
  out.append(reinterpret_cast<const char*>(sections.record),
             static_cast<std::size_t>(sections.record_end - sections.record));
}

}  // namespace dovix
