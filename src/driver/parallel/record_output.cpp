/*
 * Holds the listing, report and dump of one record in memory, so that a worker can produce them
 * early and the writer can pass them on in record order. The order of calls is streams(), the
 * writes, complete(), then emit(). Report text is kept with the listing length at which it came,
 * which lets emit() interleave the two again.
 */
#include "driver/parallel/record_output.h"

#include <cstdlib>
#include <new>

namespace dovix {

namespace {

bool open(char*& data, std::size_t& size, std::FILE*& stream) {
  stream = open_memstream(&data, &size);
  return stream != nullptr;
}

}  // namespace

RecordOutput::RecordOutput(bool with_dump) : with_dump_(with_dump) {
  const cookie_io_functions_t report_writer{nullptr, write_report, nullptr, nullptr};
  report_ = fopencookie(this, "w", report_writer);
  // Without a buffer, report text reaches write_report at once, while the listing's length still
  // marks its place. The cookie is this object's address, so the object must not move.
  if (!report_ || std::setvbuf(report_, nullptr, _IONBF, 0) != 0 ||
      !open(out_.data, out_.size, out_.stream) ||
      (with_dump && !open(dump_.data, dump_.size, dump_.stream))) {
    close_all();
    throw std::bad_alloc();
  }
}

RecordOutput::~RecordOutput() {
  close_all();
}

void RecordOutput::close_all() {
  if (report_) std::fclose(report_);
  report_ = nullptr;
  for (Memory* m : {&out_, &dump_}) {
    if (m->stream) std::fclose(m->stream);
    // The buffer belongs to the caller of open_memstream and may be freed only after its stream is
    // closed.
    std::free(m->data);
    m->stream = nullptr;
    m->data = nullptr;
  }
}

ssize_t RecordOutput::write_report(void* cookie, const char* data, std::size_t size) {
  auto& self = *static_cast<RecordOutput*>(cookie);
  // The memory stream's size is the listing's length once its buffer is written out.
  if (std::fflush(self.out_.stream) != 0) return -1;
  try {
    // Report text joins the last entry while the listing has not grown: "a" and "b" at length 10,
    // then "c" at 15, give {10, "ab"} and {15, "c"}.
    if (self.reports_.empty() || self.reports_.back().listing_length != self.out_.size) {
      self.reports_.push_back({self.out_.size, {}});
    }
    self.reports_.back().text.append(data, size);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<ssize_t>(size);
}

RecordStreams RecordOutput::streams() {
  for (Memory* m : {&out_, &dump_}) {
    if (m->stream) std::rewind(m->stream);
  }
  reports_.clear();
  // The report stream has no seek function, so only its error flag is reset; rewind does that for
  // the memory streams.
  std::clearerr(report_);
  return {out_.stream, report_, with_dump_ ? dump_.stream : nullptr};
}

bool RecordOutput::complete() {
  bool ok = !std::ferror(report_);
  for (Memory* m : {&out_, &dump_}) {
    // The flush also brings data and size up to date, which emit() reads directly.
    if (m->stream && (std::fflush(m->stream) != 0 || std::ferror(m->stream))) ok = false;
  }
  return ok;
}

void RecordOutput::write_out(const char* data, std::size_t size, std::FILE* to) {
  if (size > 0) std::fwrite(data, 1, size, to);
}

// With entries at 10 and 15 and a listing of 20 octets, this writes octets 0-9, the first text,
// 10-14, the second text, then 15-19.
void RecordOutput::emit(const RecordStreams& to) {
  std::size_t written = 0;
  for (const Report& report : reports_) {
    write_out(out_.data + written, report.listing_length - written, to.out);
    write_out(report.text.data(), report.text.size(), to.report);
    written = report.listing_length;
  }
  write_out(out_.data + written, out_.size - written, to.out);
  if (with_dump_) write_out(dump_.data, dump_.size, to.dump);
}

}  // namespace dovix
