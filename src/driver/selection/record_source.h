#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "driver/at_point_octets.h"
#include "driver/run_options.h"
#include "driver/selection/record_search.h"
#include "driver/work_on_record.h"
#include "grib/input/input_reader.h"
#include "grib/record_find/search_notes.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// Octets of the input searched for a record at a time.
inline constexpr int search_window = 1024;

// The reader stage of the run: finds the selected records in file order (the -d skip,
// the -i list, the scan) and reads each into a record buffer, and says where the
// selection ends: -d and -p after one record, -i at the end of its list, a scan at the
// end of the data. The only user of the input and of the -i list; failures throw
// RunFailure at the record they belong to.
class RecordSource : private BrokenRecordReports {
 public:
  RecordSource(const RunOptions& options, InputReader& input, std::FILE* list);

  // Steps over the records before the one -d selects; they are located, not read.
  void skip_to_dump_record(RecordBuffer& buffer);

  // Finds and reads the next selected record into `buffer` and describes it in `record`.
  // False at the normal end of the selection, which every loop asks here.
  bool next(RecordBuffer& buffer, FoundRecord& record);

  // next() in two steps: `locate` finds the next selected record and describes it without
  // its octets (using `buffer` for the search), `load` reads them through `from`, which
  // may be another reader of the same file.
  bool locate(RecordBuffer& buffer, FoundRecord& record);
  void load(InputReader& from, RecordBuffer& buffer, FoundRecord& record) const;

  // What the searches so far passed over besides records.
  const SearchNotes& notes() const { return notes_; }

  // The records the search found but their octets do not frame. A scan reports each and
  // searches on; each report goes with the next record found (FoundRecord::reports, to be
  // written before its output) or, after the last, stays here for take_reports().
  std::int64_t broken_records() const { return broken_; }
  std::string take_reports() { return std::exchange(reports_, {}); }

 private:
  void report(const BrokenRecord& broken) override;
  void flush_reports();

  const RunOptions& options_;
  InputReader& input_;
  std::FILE* list_;
  RecordNeed need_;
  AtPointOctets at_points_;
  std::int64_t record_position_;
  std::int64_t record_number_ = 1;
  std::int64_t list_line_ = 0;
  std::int64_t given_ = 0;  // records found so far
  SearchNotes notes_;
  std::int64_t broken_ = 0;
  std::string reports_;
};

}  // namespace dovix
