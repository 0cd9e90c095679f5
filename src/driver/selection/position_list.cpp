/*
 * Walks the input record by record, printing offsets to one stream and reports of broken records
 * to another, and gives back how many reports there were.
 */
#include "driver/selection/position_list.h"

#include "driver/selection/record_search.h"
#include "driver/selection/record_source.h"

namespace dovix {

std::int64_t print_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer,
                             std::FILE* out, std::FILE* report, SearchNotes& notes) {
  // Reported as the search meets them, between the positions of the records around them.
  struct Reports : BrokenRecordReports {
    std::FILE* positions = nullptr;
    std::FILE* to = nullptr;
    std::int64_t count = 0;
    void report(const BrokenRecord& broken) override {
      // stdio may still hold earlier positions in its buffer; without this flush a report could
      // come out ahead of them on a shared terminal.
      std::fflush(positions);
      std::fputs(broken.message.c_str(), to);
      ++count;
    }
  } reports;
  reports.positions = out;
  reports.to = report;
  std::int64_t length = 0;
  for (std::int64_t number = 1; find_record(input, position, length, buffer.data(), search_window,
                                            number, notes, reports, AfterBroken::search_on) >= 0;
       ++number) {
    std::fprintf(out, "%lld\n", static_cast<long long>(position));
    // A record at 0 of 100 octets makes the next search start at 100.
    position += length;
  }
  return reports.count;
}

}  // namespace dovix
