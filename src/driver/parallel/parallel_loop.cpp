#include "driver/parallel/parallel_loop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/failure.h"
#include "driver/parallel/record_output.h"
#include "dump/csv_dump.h"
#include "dump/ieee_dump.h"
#include "dump/text_dump.h"

namespace dovix {

namespace {

// The text of a record's values is made in pieces of this many values, each by whichever
// worker is free, and each piece is held only until the writer has written it: the text
// of one large field is then made by every thread at once, and the text held is bounded
// by the pieces rather than by records of text.
constexpr std::int64_t text_piece_values = std::int64_t{1} << 16;
constexpr std::size_t piece_line_room = std::max(text_line_room, csv_line_room);

struct TextPiece {
  std::unique_ptr<char[]> text;
  std::size_t length = 0;
  bool done = false;
};

// One record in flight: found (and read, unless its worker reads it) by the reader, worked
// on by one worker, written out by the writer, then free for the record `slot_count`
// places later.
struct Slot {
  explicit Slot(bool with_dump) : output(with_dump) {}
  RecordBuffer buffer;  // the search window, or the record when the reader reads it
  FoundRecord record;
  RecordOutput output;
  RecordOutcome outcome;
  std::vector<float> values;  // the record's values, when they are dumped from the slot
  std::exception_ptr failure;
  bool worked = false;
  // Its pieces of text, numbered in record order across the run.
  std::int64_t first_piece = 0;
  std::int64_t piece_count = 0;
};

// Records are numbered 0, 1, ... in the order the reader finds them. The reader fills
// the slot of record n once record n - slot_count has been written, the workers take the
// read records in order, and the writer waits for each in turn.
class Pipeline {
 public:
  // Two records a worker, so that a slow record holds up no worker; but a dump block is
  // the size of the record's values (or more, as text), and a dump is written at the
  // speed of the disk, which two more records than workers keep busy.
  static std::int64_t slots_for(const RunOptions& options, int threads) {
    const auto workers = static_cast<std::int64_t>(threads);
    return options.dump_selection_active() ? workers + 2 : 2 * workers;
  }

  // A binary or IEEE dump block is little more than the values: the writer writes it from
  // the slot's values (IEEE-encoded in place by the worker) rather than a worker holding
  // both. The text of values is longer than the values, so the workers make it.
  static bool writer_dumps(const RunOptions& options) {
    return options.dump_selection_active() &&
           (options.dump_format == dump_binary || options.dump_format == dump_ieee);
  }

  static bool text_in_pieces(const RunOptions& options) {
    return options.dump_selection_active() &&
           (options.dump_format == dump_text || options.dump_format == dump_csv);
  }

  Pipeline(const RunOptions& options, RecordSource& source, int threads,
           const std::vector<std::FILE*>& worker_inputs)
      : options_(options),
        source_(source),
        slot_count_(slots_for(options, threads)),
        writer_dumps_(writer_dumps(options)),
        text_in_pieces_(text_in_pieces(options)),
        values_in_slots_(writer_dumps_ || text_in_pieces_),
        piece_room_(text_in_pieces_ ? 2 * static_cast<std::int64_t>(threads) + 2 : 0) {
    try {
      for (std::int64_t i = 0; i < slot_count_; ++i) {
        slots_.push_back(
            std::make_unique<Slot>(options.dump_selection_active() && !values_in_slots_));
      }
      // Not written to before use: only the pages a piece fills are ever touched.
      pieces_.resize(static_cast<std::size_t>(piece_room_));
      for (TextPiece& piece : pieces_) {
        piece.text.reset(new char[static_cast<std::size_t>(text_piece_values) * piece_line_room]);
      }
      for (std::FILE* input : worker_inputs) {
        worker_readers_.push_back(std::make_unique<InputReader>(input));
      }
    } catch (const std::bad_alloc&) {
      fail(Failure::not_enough_memory);
    }
    try {
      threads_.emplace_back([this] { read_records(); });
      for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { work_on_records(i); });
    } catch (const std::system_error&) {
      stop();
      fail(Failure::not_enough_memory);
    }
  }

  ~Pipeline() { stop(); }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  int write_records(const RecordStreams& streams) {
    int exit_status = status_ok;
    for (std::int64_t n = 0;; ++n) {
      Slot& s = slot(n);
      {
        std::unique_lock lock(mutex_);
        // Records are numbered (their pieces of text given numbers) once they and every
        // record before them are worked on.
        worked_.wait(lock, [&] { return n == end_ || n < numbered_; });
        if (n == end_) break;
      }
      s.output.emit(streams);
      if (s.failure) std::rethrow_exception(s.failure);
      if (writer_dumps_ && s.outcome.dumped) write_dump(s, streams.dump);
      if (text_in_pieces_ && s.outcome.dumped) write_text_pieces(s, streams.dump);
      exit_status = status_after(exit_status, s.outcome);
      {
        const std::lock_guard lock(mutex_);
        s.worked = false;
        written_ = n + 1;
      }
      freed_.notify_one();
    }
    if (end_failure_) std::rethrow_exception(end_failure_);
    return exit_status;
  }

 private:
  // Lets the reader and the workers end after the record each is on, and waits for them.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    freed_.notify_all();
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  // The IEEE encoding of a record's values, in place, is the worker's; the writer only
  // writes the octets.
  void prepare_dump(Slot& s) const {
    if (options_.dump_format == dump_ieee) {
      encode_ieee_in_place(reinterpret_cast<unsigned char*>(s.values.data()), s.outcome.grid.nxny);
    }
  }

  void write_dump(const Slot& s, std::FILE* dump) const {
    if (options_.dump_format == dump_ieee) {
      write_ieee_octets(reinterpret_cast<const unsigned char*>(s.values.data()),
                        s.outcome.grid.nxny, options_.dump_headers, dump);
    } else {
      write_value_dump(options_, dump, s.values, s.outcome.grid);
    }
  }

  // The record's text, piece by piece as the workers finish them, after its first line.
  void write_text_pieces(const Slot& s, std::FILE* dump) {
    if (options_.dump_headers && options_.dump_format == dump_csv) {
      std::fputs(csv_header, dump);
    } else if (options_.dump_headers) {
      write_text_header(dump, s.outcome.grid);
    }
    for (std::int64_t p = s.first_piece; p < s.first_piece + s.piece_count; ++p) {
      TextPiece& piece = this->piece(p);
      {
        std::unique_lock lock(mutex_);
        worked_.wait(lock, [&] { return piece.done; });
      }
      std::fwrite(piece.text.get(), 1, piece.length, dump);
      {
        const std::lock_guard lock(mutex_);
        piece.done = false;
        pieces_written_ = p + 1;
      }
      work_.notify_one();  // room for one more piece
    }
  }

  Slot& slot(std::int64_t n) { return *slots_[static_cast<std::size_t>(n % slot_count_)]; }
  TextPiece& piece(std::int64_t p) { return pieces_[static_cast<std::size_t>(p % piece_room_)]; }

  // With the lock held: gives the pieces of the records worked on, in record order, their
  // numbers. A record that failed or dumped nothing has none.
  void number_pieces() {
    for (; numbered_ < read_ && slot(numbered_).worked; ++numbered_) {
      Slot& s = slot(numbered_);
      s.first_piece = pieces_numbered_;
      s.piece_count = 0;
      if (text_in_pieces_ && s.outcome.dumped && !s.failure) {
        s.piece_count = (s.outcome.grid.nxny + text_piece_values - 1) / text_piece_values;
      }
      pieces_numbered_ += s.piece_count;
    }
    pass_taken_pieces();
  }

  // With the lock held: moves piece_record_ past the records whose pieces are all taken,
  // at once, while those records are still in their slots.
  void pass_taken_pieces() {
    while (piece_record_ < numbered_ &&
           slot(piece_record_).first_piece + slot(piece_record_).piece_count <= pieces_taken_) {
      ++piece_record_;
    }
  }

  // With the lock held: whether the next piece can be taken, its room being free.
  bool piece_ready() const {
    return pieces_taken_ < pieces_numbered_ && pieces_taken_ - pieces_written_ < piece_room_;
  }

  // Formats piece `p`, which belongs to record `n`.
  void format_piece(std::int64_t n, std::int64_t p) {
    Slot& s = slot(n);
    const std::int64_t first = (p - s.first_piece) * text_piece_values;
    const std::int64_t count = std::min(text_piece_values, s.outcome.grid.nxny - first);
    TextPiece& piece = this->piece(p);
    piece.length =
        options_.dump_format == dump_csv
            ? format_csv_lines(s.values.data(), s.outcome.geometry, first, count, piece.text.get())
            : format_text_lines(s.values.data() + first, count, piece.text.get());
    {
      const std::lock_guard lock(mutex_);
      piece.done = true;
    }
    worked_.notify_one();
  }

  void read_records() {
    for (std::int64_t n = 0;; ++n) {
      {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return stopping_ || n - written_ < slot_count_; });
        if (stopping_) return;
      }
      Slot& s = slot(n);
      bool found = false;
      std::exception_ptr failure;
      try {
        // With readers of their own the workers read the octets, in parallel; the reader
        // stage then only finds the records.
        found = worker_readers_.empty() ? source_.next(s.buffer, s.record)
                                        : source_.locate(s.buffer, s.record);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        if (found) {
          read_ = n + 1;
        } else {
          end_ = n;
          end_failure_ = failure;
        }
      }
      if (found) {
        work_.notify_one();
      } else {
        work_.notify_all();
        worked_.notify_one();
      }
      if (!found) return;
    }
  }

  void work_on_records(int worker) {
    std::vector<float> values;
    // The octets of the record at work, when this worker reads them: one record's room per
    // worker rather than per slot.
    std::unique_ptr<RecordBuffer> octets;
    for (;;) {
      std::int64_t n = 0;
      {
        std::unique_lock lock(mutex_);
        // Pieces of text first: they hold up the writer, and their values hold a slot.
        work_.wait(lock, [&] {
          return stopping_ || piece_ready() || taken_ < read_ ||
                 (end_ >= 0 && pieces_taken_ == pieces_numbered_);
        });
        if (stopping_) return;
        if (piece_ready()) {
          const std::int64_t p = pieces_taken_++;
          const std::int64_t record = piece_record_;
          pass_taken_pieces();
          lock.unlock();
          format_piece(record, p);
          continue;
        }
        if (taken_ >= read_) return;
        n = taken_++;
      }
      Slot& s = slot(n);
      s.failure = nullptr;
      try {
        if (!worker_readers_.empty()) {
          if (!octets) octets = std::make_unique<RecordBuffer>();
          source_.load(*worker_readers_[static_cast<std::size_t>(worker)], *octets, s.record);
        }
        s.outcome = work_on_record(options_, s.record, s.output.streams(),
                                   values_in_slots_ ? s.values : values);
        if (writer_dumps_ && s.outcome.dumped) prepare_dump(s);
      } catch (...) {
        s.failure = std::current_exception();
      }
      if (!s.output.complete() && !s.failure) {
        s.failure =
            std::make_exception_ptr(RunFailure{failure_entry(Failure::memory_problems).status,
                                               failure_message(Failure::memory_problems)});
      }
      bool numbered = false;
      {
        const std::lock_guard lock(mutex_);
        s.worked = true;
        const std::int64_t pieces_before = pieces_numbered_;
        number_pieces();
        numbered = pieces_numbered_ > pieces_before;
      }
      // The writer waits for one record; the worker of another may be first.
      worked_.notify_one();
      if (numbered) work_.notify_all();
    }
  }

  const RunOptions& options_;
  RecordSource& source_;
  const std::int64_t slot_count_;
  const bool writer_dumps_;
  const bool text_in_pieces_;
  const bool values_in_slots_;
  const std::int64_t piece_room_;  // pieces of text held at once
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<TextPiece> pieces_;
  std::vector<std::unique_ptr<InputReader>> worker_readers_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable freed_;   // the reader waits for a free slot
  std::condition_variable work_;    // the workers wait for a record read or a piece of text
  std::condition_variable worked_;  // the writer waits for its next record or piece
  bool stopping_ = false;
  std::int64_t read_ = 0;           // records read
  std::int64_t end_ = -1;           // the number after the last record, once the reader knows it
  std::exception_ptr end_failure_;  // why the reader stopped there, unless the data ended
  std::int64_t taken_ = 0;          // records taken by a worker
  std::int64_t written_ = 0;        // records written out
  std::int64_t numbered_ = 0;       // records whose pieces of text have their numbers
  std::int64_t pieces_numbered_ = 0;
  std::int64_t pieces_taken_ = 0;
  std::int64_t pieces_written_ = 0;
  std::int64_t piece_record_ = 0;  // the first record with a piece not taken, or numbered_
};

}  // namespace

int work_in_parallel(const RunOptions& options, RecordSource& source, const RecordStreams& streams,
                     int threads, const std::vector<std::FILE*>& worker_inputs) {
  Pipeline pipeline(options, source, threads, worker_inputs);
  return pipeline.write_records(streams);
}

}  // namespace dovix
