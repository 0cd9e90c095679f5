/*
 * Stops the run when a framed dump's octet count would not fit a signed 32-bit length word;
 * unframed dumps have no such limit.
 */
#include "dump/length_words.h"

#include "driver/failure.h"

namespace dovix {

bool length_words_can_frame(std::int64_t value_count) {
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  // Dividing the limit avoids overflow in value_count * 4: 536870911 values (2147483644 octets)
  // pass, 536870912 do not.
  return value_count < limit / 4;
}

void check_length_words(const RunOptions& options, std::int64_t record_number, std::int64_t nxny) {
  const bool framed = options.dump_headers &&
                      (options.dump_format == dump_binary || options.dump_format == dump_ieee);
  if (framed && !length_words_can_frame(nxny)) {
    fail(status_failure,
         "record %lld: %lld values are too many for the 4-octet length words of the dump, "
         "use -nh\n",
         static_cast<long long>(record_number), static_cast<long long>(nxny));
  }
}

}  // namespace dovix
