#include "driver/parallel/held_output.h"

#include <cstdlib>
#include <new>

namespace dovix {

namespace {

bool open(char*& data, std::size_t& size, std::FILE*& stream) {
  stream = open_memstream(&data, &size);
  return stream != nullptr;
}

}  // namespace

HeldOutput::HeldOutput() {
  const cookie_io_functions_t report_writer{nullptr, write_report, nullptr, nullptr};
  report_ = fopencookie(this, "w", report_writer);
  if (!report_ || std::setvbuf(report_, nullptr, _IONBF, 0) != 0 ||
      !open(out_.data, out_.size, out_.stream)) {
    close_all();
    throw std::bad_alloc();
  }
}

HeldOutput::~HeldOutput() {
  close_all();
}

void HeldOutput::close_all() {
  if (report_) std::fclose(report_);
  report_ = nullptr;
  if (out_.stream) std::fclose(out_.stream);
  std::free(out_.data);
  out_.stream = nullptr;
  out_.data = nullptr;
}

ssize_t HeldOutput::write_report(void* cookie, const char* data, std::size_t size) {
  auto& self = *static_cast<HeldOutput*>(cookie);
  // The memory stream's size is the listing's length once its buffer is written out.
  if (std::fflush(self.out_.stream) != 0) return -1;
  try {
    if (self.reports_.empty() || self.reports_.back().listing_length != self.out_.size) {
      self.reports_.push_back({self.out_.size, {}});
    }
    self.reports_.back().text.append(data, size);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<ssize_t>(size);
}

RecordStreams HeldOutput::streams() {
  std::rewind(out_.stream);
  reports_.clear();
  std::clearerr(report_);
  return {out_.stream, report_};
}

bool HeldOutput::holds_text() {
  std::fflush(out_.stream);
  return out_.size > 0 || !reports_.empty();
}

bool HeldOutput::complete() {
  return !std::ferror(report_) && std::fflush(out_.stream) == 0 && !std::ferror(out_.stream);
}

void HeldOutput::write_out(const char* data, std::size_t size, std::FILE* to) {
  if (size > 0) std::fwrite(data, 1, size, to);
}

void HeldOutput::emit(const RecordStreams& to) {
  // The memory stream's size is what it holds once its buffer is written out; after a
  // rewind for this record and a failure before any write, that is nothing.
  std::fflush(out_.stream);
  std::size_t written = 0;
  for (const Report& report : reports_) {
    write_out(out_.data + written, report.listing_length - written, to.out);
    write_out(report.text.data(), report.text.size(), to.report);
    written = report.listing_length;
  }
  write_out(out_.data + written, out_.size - written, to.out);
}

}  // namespace dovix
