#include "driver/selection/record_source.h"

#include <new>

#include "driver/failure.h"
#include "driver/selection/list_line.h"
#include "driver/selection/record_search.h"

namespace dovix {

namespace {

// A search that found nothing after a failed read met no end of the data.
void check_read(const InputReader& input, const RunOptions& options) {
  if (input.read_failed()) fail(Failure::input_read_error, options.input_name());
}

}  // namespace

RecordSource::RecordSource(const RunOptions& options, InputReader& input, std::FILE* list)
    : options_(options),
      input_(input),
      list_(list),
      need_(record_need(options)),
      at_points_(options.at_places),
      record_position_(options.start_position) {}

void RecordSource::report(const BrokenRecord& broken) {
  ++broken_;
  reports_ += broken.message;
}

void RecordSource::flush_reports() {
  // Before a failure ends the run: what was found before it is reported first.
  std::fputs(take_reports().c_str(), stderr);
}

void RecordSource::skip_to_dump_record(RecordBuffer& buffer) {
  // The records before the one -d selects are located, not read. Broken records have their
  // numbers too, as a scan numbers them: a search for one of the records before may pass
  // over broken ones, and find the selected record itself, or one past it when the
  // selected record is broken (reported, and all there is of the selection).
  std::int64_t length = 0;
  std::int64_t k = 1;
  while (k < options_.dump_record) {
    std::int64_t position = record_position_;
    if (find_record(input_, position, length, buffer.data(), search_window, k, notes_, *this,
                    AfterBroken::search_on) < 0) {
      flush_reports();
      check_read(input_, options_);
      fail(Failure::ran_out_of_data);
    }
    if (k >= options_.dump_record) {
      if (k > options_.dump_record) ++given_;
      record_position_ = position;
      break;
    }
    record_position_ = position + length;
    ++k;
  }
  if (options_.dump_record > 0) record_number_ = options_.dump_record;
}

bool RecordSource::locate(RecordBuffer& buffer, FoundRecord& record) {
  // -d and -p select one record.
  const bool one_record =
      options_.select_mode == select_record || options_.select_mode == select_position;
  // A scan searches on past a broken record; the record that -d, -p or a list line
  // selects is reported, and is all there is of it.
  const AfterBroken after =
      options_.select_mode == select_scan ? AfterBroken::search_on : AfterBroken::stop;
  while (true) {
    if (one_record && given_ > 0) return false;
    if (options_.select_mode == select_list) {
      char line[inventory_line_size];
      if (!std::fgets(line, sizeof line, list_)) {
        // A failed read is no end of the list.
        if (std::ferror(list_)) fail(Failure::list_read_error);
        return false;
      }
      ListEntry entry;
      if (!parse_list_line(line, entry)) fail(Failure::bad_list_line);
      // A stream is read once: a list line may not go back before the end of the record
      // that came before it (negative positions fail as in a file, as a missing record).
      ++list_line_;
      if (input_.forward_only() && entry.record_position >= 0 &&
          entry.record_position < record_position_) {
        fail(Failure::list_position_behind, list_line_, entry.record_position, record_position_);
      }
      record_number_ = entry.record_number;
      record_position_ = entry.record_position;
    }

    std::int64_t length = 0;
    const std::int64_t found = find_record(input_, record_position_, length, buffer.data(),
                                           search_window, record_number_, notes_, *this, after);
    if (found == record_broken) {
      // What follows the selected record begins past its "GRIB".
      ++given_;
      record_position_ += 3;
      if (record_number_ < INT64_MAX) ++record_number_;
      continue;
    }
    if (found < 0) {
      if (options_.select_mode == select_scan) return false;
      flush_reports();
      check_read(input_, options_);
      fail(Failure::missing_record);
    }

    record = FoundRecord{record_number_, record_position_, length, {}, take_reports()};
    ++given_;
    record_position_ += length;
    // A number read under -i may be the largest there is; the next one is not needed.
    if (record_number_ < INT64_MAX) ++record_number_;
    return true;
  }
}

void RecordSource::load(InputReader& from, RecordBuffer& buffer, FoundRecord& record) const {
  try {
    record.view = load_record(from, buffer, record.position, record.length, need_, &at_points_);
  } catch (const std::bad_alloc&) {
    fail(Failure::ran_out_of_memory);
  }
  // A record cut short by a failed read is a read error, not a cut record.
  if (record.view.available < record.length) check_read(from, options_);
}

bool RecordSource::next(RecordBuffer& buffer, FoundRecord& record) {
  if (!locate(buffer, record)) return false;
  load(input_, buffer, record);
  return true;
}

}  // namespace dovix
