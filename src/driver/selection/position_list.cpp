#include "driver/selection/position_list.h"

#include "driver/selection/record_search.h"
#include "driver/selection/record_source.h"

namespace dovix {

void print_positions(InputReader& input, std::int64_t position, RecordBuffer& buffer,
                     std::FILE* out, SearchNotes& notes) {
  std::int64_t length = 0;
  for (std::int64_t number = 1;
       find_record(input, position, length, buffer.data(), search_window, number, notes) >= 0;
       ++number) {
    std::fprintf(out, "%lld\n", static_cast<long long>(position));
    position += length;
  }
}

}  // namespace dovix
