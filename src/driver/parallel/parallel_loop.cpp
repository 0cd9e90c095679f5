#include "driver/parallel/parallel_loop.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/failure.h"
#include "driver/parallel/held_output.h"
#include "driver/progress.h"
#include "dump/dump_block.h"

namespace dovix {

namespace {

// A record's values go to the dump writer in pieces of this many values, each made by
// whichever worker is free in a room of the ring and held only until the writer thread
// has written it: the text of one large field is then made by every thread at once, and
// what is held is bounded by the pieces rather than by records. A writer in place makes
// one piece a record instead, over the values in the record's slot, in the record's
// worker: it needs no room, and the writer thread finds it done.
constexpr std::int64_t piece_values = std::int64_t{1} << 16;

// The pages of a new value array are touched for the first time in parts of this many
// octets, each by whichever worker is free. A page's first touch is the dearest part of
// decoding into new memory (about 1 ms a MiB on the machines measured, where decoding
// into memory used before takes a third of that), and at the start of a run every array
// is new while the writer thread waits for the first record. Arrays of fewer than two
// parts are touched by their own worker.
constexpr std::int64_t touch_part = std::int64_t{256} << 10;

// A new value array whose pages the workers touch, part by part.
struct FirstTouch {
  std::int64_t record;  // the number of the record it is for
  unsigned char* octets;
  std::int64_t size;
  std::int64_t parts;
  std::int64_t taken = 0;  // parts taken by a worker
  std::int64_t done = 0;   // parts touched
};

struct Piece {
  std::unique_ptr<unsigned char[]> room;
  PieceOctets octets;
  bool done = false;
};

// One record in flight: found (and read, unless its worker reads it) by the reader, worked
// on by one worker, written out by the writer thread, then free for the record
// `slot_count` places later.
struct Slot {
  RecordBuffer buffer;  // the search window, or the record when the reader reads it
  FoundRecord record;
  HeldOutput output;
  RecordOutcome outcome;
  DumpBlock block;
  std::vector<float> values;  // the record's values, when they are dumped from the slot
  std::exception_ptr failure;
  bool worked = false;
  PiecePlan plan;
  // The one piece of a writer in place, made by the record's worker; or the number of
  // the first of its pieces in the ring, numbered in record order across the run, and
  // how many there are.
  PieceOctets own_piece;
  std::int64_t first_piece = 0;
  std::int64_t ring_pieces = 0;
};

// Records are numbered 0, 1, ... in the order the reader finds them. The reader fills
// the slot of record n once fewer than `in_flight` records before it are not yet written
// (at most slot_count), the workers take the read records in order, and the writer thread
// waits for each in turn. The dump writer knows the format; this only hands it pieces.
class Pipeline {
 public:
  // Two records a worker, so that a slow record holds up no worker; but a dump block is
  // the size of the record's values (or more, as text), and a dump is written at the
  // speed of the disk, which two more records than workers keep busy.
  static std::int64_t slots_for(const DumpWriter* writer, int threads) {
    const auto workers = static_cast<std::int64_t>(threads);
    return writer ? workers + 2 : 2 * workers;
  }

  // A dump in place is written about as fast as a few workers decode: a file's writer,
  // the one bound of the run, keeps up with the few records in flight it starts with, and
  // every further record's octets and values would be memory touched for the first time
  // (a fault for each page, and its freeing at the end) for nothing. When the writer
  // finds a record not ready (a fast output, /dev/null), one more is let in flight, up
  // to the slots.
  static std::int64_t first_in_flight(const DumpWriter* writer, std::int64_t slots) {
    return writer && writer->in_place() ? std::min<std::int64_t>(slots, 4) : slots;
  }

  Pipeline(const RunOptions& options, const DumpWriter* writer, RecordSource& source, int threads,
           const std::vector<std::FILE*>& worker_inputs)
      : options_(options),
        writer_(writer),
        source_(source),
        slot_count_(slots_for(writer, threads)),
        in_flight_(first_in_flight(writer, slot_count_)),
        values_in_slots_(writer && writer->takes_values()),
        piece_count_(values_in_slots_ && !writer->in_place()
                         ? 2 * static_cast<std::int64_t>(threads) + 2
                         : 0) {
    try {
      for (std::int64_t i = 0; i < slot_count_; ++i) slots_.push_back(std::make_unique<Slot>());
      pieces_.resize(static_cast<std::size_t>(piece_count_));
      // Not written to before use: only the pages a piece fills are ever touched.
      for (Piece& piece : pieces_) {
        piece.room.reset(new unsigned char[writer->piece_room(piece_values)]);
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

  int write_records(const RecordStreams& streams, DumpSink* dump) {
    int exit_status = status_ok;
    for (std::int64_t n = 0;; ++n) {
      Slot& s = slot(n);
      {
        std::unique_lock lock(mutex_);
        // Records are numbered (their pieces given numbers) once they and every record
        // before them are worked on.
        const bool ready = n == end_ || n < numbered_;
        if (!ready && n >= in_flight_ && in_flight_ < slot_count_) {
          ++in_flight_;
          freed_.notify_one();
        }
        worked_.wait(lock, [&] { return n == end_ || n < numbered_; });
        if (n == end_) break;
      }
      if (streams.progress && s.output.holds_text()) streams.progress->clear();
      s.output.emit(streams);
      if (s.block.present) {
        SlotPieces pieces(*this, s);
        write_dump_block(s.block, s.plan.count, pieces, *dump);
      }
      if (s.failure) std::rethrow_exception(s.failure);
      if (streams.progress) streams.progress->after_record(s.record.position + s.record.length);
      exit_status = status_after(exit_status, s.outcome);
      bool spare = false;
      {
        const std::lock_guard lock(mutex_);
        s.worked = false;
        written_ = n + 1;
        // The values go back for the next record taken, while they are in memory.
        if (s.values.capacity() > 0) free_values_.push_back(std::move(s.values));
        s.values.clear();
        spare = all_taken() && spare_memory();
      }
      freed_.notify_one();
      if (spare) work_.notify_one();  // for a worker to free them
    }
    if (end_failure_) std::rethrow_exception(end_failure_);
    return exit_status;
  }

 private:
  // The pieces of one slot's block as the workers finish them, for the writer thread.
  class SlotPieces final : public PieceSource {
   public:
    SlotPieces(Pipeline& pipeline, const Slot& s) : pipeline_(pipeline), slot_(s) {}
    void put(std::int64_t k, DumpSink& dump) override {
      if (slot_.ring_pieces == 0) {
        dump.put(slot_.own_piece.data, slot_.own_piece.size);
        return;
      }
      Piece& piece = pipeline_.piece(slot_.first_piece + k);
      {
        std::unique_lock lock(pipeline_.mutex_);
        pipeline_.worked_.wait(lock, [&] { return piece.done; });
      }
      dump.put(piece.octets.data, piece.octets.size);
      {
        const std::lock_guard lock(pipeline_.mutex_);
        piece.done = false;
        pipeline_.pieces_written_ = slot_.first_piece + k + 1;
      }
      pipeline_.work_.notify_one();  // room for one more piece
    }

   private:
    Pipeline& pipeline_;
    const Slot& slot_;
  };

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

  Slot& slot(std::int64_t n) { return *slots_[static_cast<std::size_t>(n % slot_count_)]; }
  Piece& piece(std::int64_t p) { return pieces_[static_cast<std::size_t>(p % piece_count_)]; }

  // With the lock held: whether record `n` comes after one that failed, so that nothing of
  // it is ever written and no work on it is started.
  bool past_failure(std::int64_t n) const { return failed_ >= 0 && n > failed_; }

  // With the lock held: whether a worker can take the next record read.
  bool record_ready() const { return taken_ < read_ && failed_ < 0; }

  // With the lock held: gives the pieces of the records worked on, in record order, their
  // numbers. A record that failed or has no values to dump has none, and those after it
  // are not numbered: their pieces are never made.
  void number_pieces() {
    for (; numbered_ < read_ && slot(numbered_).worked && !past_failure(numbered_); ++numbered_) {
      Slot& s = slot(numbered_);
      s.first_piece = pieces_numbered_;
      s.ring_pieces = s.failure || !writer_ || writer_->in_place() ? 0 : s.plan.count;
      pieces_numbered_ += s.ring_pieces;
    }
    pass_taken_pieces();
  }

  // With the lock held: moves piece_record_ past the records whose pieces are all taken,
  // at once, while those records are still in their slots.
  void pass_taken_pieces() {
    while (piece_record_ < numbered_ &&
           slot(piece_record_).first_piece + slot(piece_record_).ring_pieces <= pieces_taken_) {
      ++piece_record_;
    }
  }

  // With the lock held: whether every record has been taken by a worker, so that the
  // memory records give back serves no other; and whether there is such memory.
  bool all_taken() const { return end_ >= 0 && taken_ >= end_; }
  bool spare_memory() const { return !free_values_.empty() || !free_octets_.empty(); }

  // With the lock held: the new array of the earliest record with a part not yet taken,
  // or null. After a failure, the arrays of records past it are left to their own workers:
  // `own` (when not null) is that of the asking worker's record.
  FirstTouch* touch_ready(FirstTouch* own = nullptr) const {
    if (touches_.empty()) return nullptr;
    FirstTouch* first = touches_.front();
    if (!past_failure(first->record)) return first;
    return own && own->taken < own->parts ? own : nullptr;
  }

  // Touches parts of new arrays, the earliest record's first, as long as any is left;
  // `own` (when not null) is the array of this worker's record, which it waits for at the
  // end.
  void touch_parts(FirstTouch* own) {
    std::unique_lock lock(mutex_);
    for (;;) {
      FirstTouch* touch = touch_ready(own);
      if (!touch) break;
      const std::int64_t part = touch->taken++;
      if (touch->taken == touch->parts) {
        touches_.erase(std::find(touches_.begin(), touches_.end(), touch));
      }
      lock.unlock();
      const std::int64_t begin = part * touch_part;
      const std::int64_t end = std::min(touch->size, begin + touch_part);
      // One octet a page, which the system gives zeroed: the decoding writes them all.
      for (std::int64_t i = begin; i < end; i += 4096) {
        *static_cast<volatile unsigned char*>(touch->octets + i) = 0;
      }
      lock.lock();
      if (++touch->done == touch->parts) touched_.notify_all();
      // A worker with an array of its own touches no newer one: its record comes first.
      if (own && own->taken == own->parts) break;
    }
    if (own) touched_.wait(lock, [&] { return own->done == own->parts; });
  }

  // The room of record `n`'s values: a new array's pages are touched by the free workers.
  class SlotRoom final : public ValueRoom {
   public:
    SlotRoom(Pipeline& pipeline, std::int64_t n) : pipeline_(pipeline), n_(n) {}
    void make_room(std::vector<float>& values, std::int64_t count) override {
      if (static_cast<std::int64_t>(values.capacity()) >= count) return;
      std::vector<float> fresh;
      fresh.reserve(static_cast<std::size_t>(count));
      values = std::move(fresh);
      const std::int64_t size = count * static_cast<std::int64_t>(sizeof(float));
      FirstTouch touch{n_, reinterpret_cast<unsigned char*>(values.data()), size,
                       (size + touch_part - 1) / touch_part};
      if (touch.parts < 2) return;
      {
        const std::lock_guard lock(pipeline_.mutex_);
        // In record order, which the writer thread follows.
        auto& touches = pipeline_.touches_;
        auto later = std::find_if(touches.begin(), touches.end(),
                                  [&](const FirstTouch* t) { return t->record > n_; });
        touches.insert(later, &touch);
      }
      pipeline_.work_.notify_all();
      pipeline_.touch_parts(&touch);
    }

   private:
    Pipeline& pipeline_;
    const std::int64_t n_;
  };

  // With the lock held: whether the next piece can be taken, its room being free.
  bool piece_ready() const {
    return pieces_taken_ < pieces_numbered_ && pieces_taken_ - pieces_written_ < piece_count_;
  }

  // Makes piece `p`, which belongs to record `n`.
  void make_slot_piece(std::int64_t n, std::int64_t p) {
    const Slot& s = slot(n);
    Piece& piece = this->piece(p);
    piece.octets = make_piece(*writer_, s.block, s.plan, p - s.first_piece, piece.room.get());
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
        // After a failure no record past it is written: none is read.
        freed_.wait(lock, [&] { return stopping_ || failed_ >= 0 || n - written_ < in_flight_; });
        if (stopping_ || failed_ >= 0) return;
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

  // Works on record `n` in its slot; a failure is kept there for the writer thread.
  void work_on_slot(std::int64_t n, InputReader* reader, std::unique_ptr<RecordBuffer>& octets,
                    std::vector<float>& values) {
    Slot& s = slot(n);
    s.failure = nullptr;
    s.plan = {};
    try {
      if (reader) {
        if (!octets) {
          octets = std::make_unique<RecordBuffer>();
          // Mapped from the page cache rather than copied into a room of the process's
          // own: at the start of a run every room is memory touched for the first time.
          octets->map_large_records();
        }
        source_.load(*reader, *octets, s.record);
      }
      SlotRoom room(*this, n);
      s.outcome = work_on_record(options_, writer_, s.record, s.output.streams(),
                                 values_in_slots_ ? s.values : values, s.block, &room);
      // A file that shrank under the mapped record: what was made of it is not written.
      if (reader && octets->lost_octets()) {
        s.block.clear();
        fail(Failure::input_read_error, options_.input_name());
      }
      if (!s.output.complete()) {
        // The values' block waits for values that will not be written.
        if (values_in_slots_) s.block.clear();
        fail(Failure::memory_problems);
      }
      s.plan = writer_ ? plan_pieces(*writer_, s.block, piece_values) : PiecePlan{};
      // In place, the record's one piece is made at once, while its values are at hand,
      // so that the writer thread finds it done.
      if (writer_ && writer_->in_place() && s.plan.count > 0) {
        s.own_piece = make_piece(*writer_, s.block, s.plan, 0, nullptr);
      }
    } catch (...) {
      s.failure = std::current_exception();
    }
  }

  void work_on_records(int worker) {
    std::vector<float> values;
    // The octets of the record at work, when this worker reads them: a room of the pool
    // while the record is worked on, so that there are no more rooms than records at work.
    std::unique_ptr<RecordBuffer> octets;
    InputReader* reader =
        worker_readers_.empty() ? nullptr : worker_readers_[static_cast<std::size_t>(worker)].get();
    for (;;) {
      std::int64_t n = 0;
      {
        std::unique_lock lock(mutex_);
        // Pieces first: they hold up the writer thread, and their values hold a slot; then
        // the new arrays of records at work.
        work_.wait(lock, [&] {
          return stopping_ || piece_ready() || touch_ready() || record_ready() ||
                 (all_taken() && spare_memory());
        });
        if (stopping_) return;
        if (!piece_ready() && touch_ready()) {
          lock.unlock();
          touch_parts(nullptr);
          continue;
        }
        if (piece_ready()) {
          const std::int64_t p = pieces_taken_++;
          const std::int64_t record = piece_record_;
          pass_taken_pieces();
          lock.unlock();
          make_slot_piece(record, p);
          continue;
        }
        if (!record_ready()) {
          // Freed here rather than after the last write: the writer thread is the bound
          // of the run, and giving back a large array's pages takes it about 0.5 ms.
          std::vector<std::vector<float>> values_to_free;
          std::vector<std::unique_ptr<RecordBuffer>> octets_to_free;
          values_to_free.swap(free_values_);
          octets_to_free.swap(free_octets_);
          lock.unlock();
          continue;
        }
        n = taken_++;
        // The memory of records worked on before, rather than new memory: the most
        // recently given back first.
        if (values_in_slots_ && !free_values_.empty()) {
          slot(n).values = std::move(free_values_.back());
          free_values_.pop_back();
        }
        if (reader && !octets && !free_octets_.empty()) {
          octets = std::move(free_octets_.back());
          free_octets_.pop_back();
        }
      }
      work_on_slot(n, reader, octets, values);
      bool numbered = false;
      bool failed = false;
      {
        const std::lock_guard lock(mutex_);
        if (octets) free_octets_.push_back(std::move(octets));
        slot(n).worked = true;
        // The records before it are all taken already; no later one is started.
        if (slot(n).failure && (failed_ < 0 || n < failed_)) {
          failed = failed_ < 0;
          failed_ = n;
        }
        const std::int64_t pieces_before = pieces_numbered_;
        number_pieces();
        numbered = pieces_numbered_ > pieces_before;
      }
      // The writer thread waits for one record; the worker of another may be first.
      worked_.notify_one();
      if (numbered) work_.notify_all();
      if (failed) freed_.notify_one();  // for the reader to stop
    }
  }

  const RunOptions& options_;
  const DumpWriter* writer_;  // null without a dump
  RecordSource& source_;
  const std::int64_t slot_count_;
  std::int64_t in_flight_;  // records let in flight, at most slot_count_
  const bool values_in_slots_;
  const std::int64_t piece_count_;  // pieces held at once
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<Piece> pieces_;
  std::vector<std::unique_ptr<InputReader>> worker_readers_;
  // Value arrays and record rooms not in use, kept for the next record.
  std::vector<std::vector<float>> free_values_;
  std::vector<std::unique_ptr<RecordBuffer>> free_octets_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable freed_;    // the reader waits for a free slot
  std::condition_variable work_;     // the workers wait for a record read, a piece or a part
  std::condition_variable worked_;   // the writer thread waits for its next record or piece
  std::condition_variable touched_;  // a worker waits for the last parts of its new array
  std::deque<FirstTouch*> touches_;  // new arrays with parts not yet taken, in record order
  bool stopping_ = false;
  std::int64_t read_ = 0;           // records read
  std::int64_t end_ = -1;           // the number after the last record, once the reader knows it
  std::exception_ptr end_failure_;  // why the reader stopped there, unless the data ended
  std::int64_t taken_ = 0;          // records taken by a worker
  std::int64_t failed_ = -1;        // the earliest record known to have failed
  std::int64_t written_ = 0;        // records written out
  std::int64_t numbered_ = 0;       // records whose pieces have their numbers
  std::int64_t pieces_numbered_ = 0;
  std::int64_t pieces_taken_ = 0;
  std::int64_t pieces_written_ = 0;
  std::int64_t piece_record_ = 0;  // the first record with a piece not taken, or numbered_
};

}  // namespace

int work_in_parallel(const RunOptions& options, const DumpWriter* writer, RecordSource& source,
                     const RecordStreams& streams, DumpSink* dump, int threads,
                     const std::vector<std::FILE*>& worker_inputs) {
  Pipeline pipeline(options, writer, source, threads, worker_inputs);
  return pipeline.write_records(streams, dump);
}

}  // namespace dovix
