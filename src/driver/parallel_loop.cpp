#include "driver/parallel_loop.h"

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
#include "driver/record_output.h"
#include "dump/ieee_dump.h"

namespace dovix {

namespace {

// One record in flight: found (and read, unless its worker reads it) by the reader, worked
// on by one worker, written out by the writer, then free for the record `slot_count`
// places later.
struct Slot {
  explicit Slot(bool with_dump) : output(with_dump) {}
  RecordBuffer buffer;  // the search window, or the record when the reader reads it
  FoundRecord record;
  RecordOutput output;
  RecordOutcome outcome;
  std::vector<float> values;  // the record's values, when the writer dumps them
  std::exception_ptr failure;
  bool worked = false;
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

  Pipeline(const RunOptions& options, RecordSource& source, int threads,
           const std::vector<std::FILE*>& worker_inputs)
      : options_(options),
        source_(source),
        slot_count_(slots_for(options, threads)),
        writer_dumps_(writer_dumps(options)) {
    try {
      for (std::int64_t i = 0; i < slot_count_; ++i) {
        slots_.push_back(std::make_unique<Slot>(options.dump_selection_active() && !writer_dumps_));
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
        worked_.wait(lock, [&] { return n == end_ || (n < read_ && s.worked); });
        if (n == end_) break;
      }
      s.output.emit(streams);
      if (s.failure) std::rethrow_exception(s.failure);
      if (writer_dumps_ && s.outcome.dumped) write_dump(s, streams.dump);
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
    read_one_.notify_all();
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

  Slot& slot(std::int64_t n) { return *slots_[static_cast<std::size_t>(n % slot_count_)]; }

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
        read_one_.notify_one();
      } else {
        read_one_.notify_all();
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
        read_one_.wait(lock, [&] { return stopping_ || taken_ < read_ || end_ >= 0; });
        if (stopping_ || taken_ >= read_) return;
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
                                   writer_dumps_ ? s.values : values);
        if (writer_dumps_ && s.outcome.dumped) prepare_dump(s);
      } catch (...) {
        s.failure = std::current_exception();
      }
      if (!s.output.complete() && !s.failure) {
        s.failure =
            std::make_exception_ptr(RunFailure{failure_entry(Failure::memory_problems).status,
                                               failure_message(Failure::memory_problems)});
      }
      {
        const std::lock_guard lock(mutex_);
        s.worked = true;
      }
      // The writer waits for one record; the worker of another may be first.
      worked_.notify_one();
    }
  }

  const RunOptions& options_;
  RecordSource& source_;
  const std::int64_t slot_count_;
  const bool writer_dumps_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::unique_ptr<InputReader>> worker_readers_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable freed_;     // the reader waits for a free slot
  std::condition_variable read_one_;  // the workers wait for a record read
  std::condition_variable worked_;    // the writer waits for its next record
  bool stopping_ = false;
  std::int64_t read_ = 0;           // records read
  std::int64_t end_ = -1;           // the number after the last record, once the reader knows it
  std::exception_ptr end_failure_;  // why the reader stopped there, unless the data ended
  std::int64_t taken_ = 0;          // records taken by a worker
  std::int64_t written_ = 0;        // records written out
};

}  // namespace

int work_in_parallel(const RunOptions& options, RecordSource& source, const RecordStreams& streams,
                     int threads, const std::vector<std::FILE*>& worker_inputs) {
  Pipeline pipeline(options, source, threads, worker_inputs);
  return pipeline.write_records(streams);
}

}  // namespace dovix
