/*
 * Three in-memory streams from open_memstream stand in for a record's real ones. streams() rewinds
 * them for the next record, complete() flushes them, and emit() copies the flushed octets to the
 * real streams. Since data and size are brought up to date by a flush or a close, complete() has
 * to come between the last write and emit(), which would otherwise work from stale sizes.
 */
#include "driver/record_output.h"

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
  if (!open(out_.data, out_.size, out_.stream) ||
      !open(report_.data, report_.size, report_.stream) ||
      (with_dump && !open(dump_.data, dump_.size, dump_.stream))) {
    // A constructor that throws runs no destructor, so the streams already opened are closed here.
    close_all();
    throw std::bad_alloc();
  }
}

RecordOutput::~RecordOutput() {
  close_all();
}

void RecordOutput::close_all() {
  for (Memory* m : {&out_, &report_, &dump_}) {
    // Closed before the free: fclose still flushes into the buffer and may move it.
    if (m->stream) std::fclose(m->stream);
    std::free(m->data);
    m->stream = nullptr;
    m->data = nullptr;
  }
}

RecordStreams RecordOutput::streams() {
  for (Memory* m : {&out_, &report_, &dump_}) {
    if (m->stream) std::rewind(m->stream);
  }
  return {out_.stream, report_.stream, with_dump_ ? dump_.stream : nullptr};
}

bool RecordOutput::complete() {
  bool ok = true;
  for (Memory* m : {&out_, &report_, &dump_}) {
    if (m->stream && (std::fflush(m->stream) != 0 || std::ferror(m->stream))) ok = false;
  }
  return ok;
}

void RecordOutput::write_out(Memory& memory, std::FILE* to) {
  if (memory.size > 0) std::fwrite(memory.data, 1, memory.size, to);
}

void RecordOutput::emit(const RecordStreams& to) {
  write_out(report_, to.report);
  write_out(out_, to.out);
  if (with_dump_) write_out(dump_, to.dump);
}

}  // namespace dovix
