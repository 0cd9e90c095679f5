/*
 * Finds the records of an input once, when an Archive is made, and keeps their numbers, offsets
 * and lengths; a record's octets are read anew each time it is asked for. A path, a block of
 * memory and a stream all lead to the same search, a stream being drained into memory first. Later
 * reads use either the kept descriptor or the kept bytes. The many-record call is built on the
 * single-record one and runs it in several threads, twice per record: first to count points, then
 * to decode.
 */
#include "dovix/archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <thread>

#include "api/error_of_failure.h"
#include "api/record_impl.h"
#include "driver/failure.h"
#include "driver/parallel/thread_count.h"
#include "driver/selection/record_search.h"
#include "driver/selection/record_source.h"
#include "grib/input/input_reader.h"
#include "grib/record_find/input_kind.h"
#include "grib/record_read/record_loader.h"

namespace dovix {

// One source is in use at a time: a descriptor of 0 or more means a file, a negative one means
// `bytes`. The destructor closes the descriptor, so it is also released when the search throws
// before an Archive exists.
struct Archive::Impl {
  ~Impl() {
    if (descriptor >= 0) ::close(descriptor);
  }
  std::string name;
  int descriptor = -1;               // a file, read at offsets
  std::vector<unsigned char> bytes;  // or the input held in memory
  std::vector<RecordEntry> entries;
  SearchSummary search;
};

namespace {

// The default of many-record work, as the program's: a bounded share of the cores.
constexpr int default_threads = 8;

const char* kind_text(InputKind kind) {
  switch (kind) {
    case InputKind::empty:
      return "empty";
    case InputKind::gzip:
      return "gzip-compressed";
    case InputKind::bzip2:
      return "bzip2-compressed";
    case InputKind::xz:
      return "xz-compressed";
    case InputKind::zstd:
      return "zstd-compressed";
    case InputKind::netcdf:
      return "a netCDF file";
    case InputKind::hdf5:
      return "an HDF5 file";
    case InputKind::text:
      return "text";
    case InputKind::grib_cut:
      return "a cut GRIB record";
    case InputKind::unknown:
      break;
  }
  return "";
}

// Every record of the input, as a scan of the program finds them.
void search_records(std::FILE* input, Archive::Impl& archive) {
  InputReader reader(input);
  RecordBuffer buffer;
  SearchNotes notes;
  struct Reports : BrokenRecordReports {
    std::vector<BrokenRecordInfo>* broken = nullptr;
    void report(const BrokenRecord& b) override {
      std::string message = b.message;
      // The message becomes a field rather than a printed line, so "cut record\n" is kept as "cut
      // record".
      if (!message.empty() && message.back() == '\n') message.pop_back();
      broken->push_back(BrokenRecordInfo{b.number, b.position, b.length, std::move(message)});
    }
  } reports;
  reports.broken = &archive.search.broken;
  std::int64_t position = 0;
  // Each search resumes just past the last record found: one at 0 with length 120 makes the next
  // begin at 120. A negative result ends the loop.
  for (std::int64_t number = 1;; ++number) {
    std::int64_t length = 0;
    if (find_record(reader, position, length, buffer.data(), search_window, number, notes, reports,
                    AfterBroken::search_on) < 0) {
      break;
    }
    archive.entries.push_back(RecordEntry{number, position, length});
    position += length;
  }
  // The end of the loop does not tell a failed read from the end of the input, so the reader is
  // asked; otherwise a partial list would pass for a full one.
  if (reader.read_failed()) fail(Failure::input_read_error, archive.name);
  archive.search.edition2_messages = notes.edition2_count;
  archive.search.first_edition2 = notes.first_edition2;
  // The kind is worked out only when no record was found, from the leading octets the search
  // noted.
  if (archive.entries.empty() && notes.lead_size >= 0) {
    archive.search.input_kind =
        kind_text(input_kind(notes.lead, static_cast<std::size_t>(notes.lead_size)));
  }
}

// The octets of `entry` with record_slack zeroed octets after them; `available` is set to
// the octets the input held.
std::vector<unsigned char> read_record(const Archive::Impl& archive, const RecordEntry& entry,
                                       std::int64_t& available) {
  // The vector starts zeroed, so the slack and any part of a cut record that cannot be read stay
  // zero.
  std::vector<unsigned char> octets(static_cast<std::size_t>(entry.length + record_slack));
  available = 0;
  if (archive.descriptor < 0) {
    const auto size = static_cast<std::int64_t>(archive.bytes.size());
    // With 1000 octets held and an entry at 950 of length 100, 50 are available.
    available = std::clamp<std::int64_t>(size - entry.offset, 0, entry.length);
    std::copy_n(archive.bytes.data() + entry.offset, available, octets.data());
    return octets;
  }
  while (available < entry.length) {
    // pread takes its offset as an argument and leaves the descriptor's position alone, so the
    // threads of values() can share one descriptor. A short read continues from what has come so
    // far.
    const ssize_t n = ::pread(archive.descriptor, octets.data() + available,
                              static_cast<std::size_t>(entry.length - available),
                              static_cast<off_t>(entry.offset + available));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(Failure::input_read_error, archive.name);
    if (n == 0) break;  // the file ends inside the record
    available += n;
  }
  return octets;
}

// Takes over `input` and closes it whether the search ends or throws. For input in memory the
// stream reads archive->bytes, so that vector must not change until this returns.
std::shared_ptr<Archive::Impl> searched(std::shared_ptr<Archive::Impl> archive, std::FILE* input) {
  try {
    search_records(input, *archive);
  } catch (...) {
    std::fclose(input);
    throw;
  }
  std::fclose(input);
  return archive;
}

}  // namespace

Archive Archive::open(const std::string& path) {
  return as_library_call([&] {
    auto archive = std::make_shared<Impl>();
    archive->name = path;
    std::FILE* input = std::fopen(path.c_str(), "rb");
    if (!input) fail(Failure::cannot_open_input, path);
    // The stream serves the search alone; this second descriptor outlives it and serves the later
    // reads of records.
    archive->descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (archive->descriptor < 0) {
      // Nothing else owns the stream yet, so it is closed by hand before the failure leaves.
      std::fclose(input);
      fail(Failure::cannot_open_input, path);
    }
    return Archive(searched(std::move(archive), input));
  });
}

Archive Archive::from_bytes(std::vector<unsigned char> octets, const std::string& name) {
  return as_library_call([&] {
    auto archive = std::make_shared<Impl>();
    archive->name = name;
    archive->bytes = std::move(octets);
    // fmemopen may refuse a size of zero, so an empty input gets its summary here, without a
    // search.
    if (archive->bytes.empty()) {
      archive->search.input_kind = "empty";
      return Archive(std::move(archive));
    }
    std::FILE* input = fmemopen(archive->bytes.data(), archive->bytes.size(), "rb");
    if (!input) fail(Failure::not_enough_memory);
    return Archive(searched(std::move(archive), input));
  });
}

Archive Archive::read(std::FILE* stream, const std::string& name) {
  std::vector<unsigned char> octets;
  unsigned char block[1 << 16];
  while (true) {
    // A short count ends the loop, and ferror below tells an error from the end: 70000 octets come
    // as 65536 and then 4464. The stream is left open for the caller.
    const std::size_t n = std::fread(block, 1, sizeof block, stream);
    octets.insert(octets.end(), block, block + n);
    if (n < sizeof block) break;
  }
  if (std::ferror(stream)) {
    throw error_of(make_failure(Failure::input_read_error, {FailureArgument(name)}));
  }
  return from_bytes(std::move(octets), name);
}

const std::string& Archive::name() const {
  return impl_->name;
}

std::size_t Archive::size() const {
  return impl_->entries.size();
}

const std::vector<RecordEntry>& Archive::entries() const {
  return impl_->entries;
}

const SearchSummary& Archive::search() const {
  return impl_->search;
}

Record Archive::record(std::size_t index) const {
  // Indices count from 0 but the message from 1: index 5 in an archive of 5 gives "no record 6".
  if (index >= impl_->entries.size()) {
    throw Error(ErrorKind::bad_argument, status_failure,
                "no record " + std::to_string(index + 1) + ": " + impl_->name + " holds " +
                    std::to_string(impl_->entries.size()));
  }
  return as_library_call([&] {
    const RecordEntry& entry = impl_->entries[index];
    std::int64_t available = 0;
    std::vector<unsigned char> octets = read_record(*impl_, entry, available);
    return Record(std::make_shared<const Record::Impl>(entry, std::move(octets), available));
  });
}

void Archive::values(std::span<const std::size_t> indices, std::span<float> out,
                     int threads) const {
  // Zero or less asks for the default: 16 usable cores give 8 threads, which 3 records then cut to
  // 3. With no records one thread remains, the caller's own.
  if (threads <= 0) threads = std::min(usable_cores(), default_threads);
  threads = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads),
                                                   std::max<std::size_t>(indices.size(), 1)));
  // Where each record's values go: their counts first, from the records' headers.
  std::vector<std::int64_t> starts(indices.size() + 1, 0);
  std::mutex guard;
  std::exception_ptr failure;
  std::size_t failed_at = indices.size();
  std::atomic<bool> stop{false};
  // Both passes share `stop`, `failure` and `failed_at` without resetting them. That holds because
  // a failed first pass rethrows, so the second starts only with all three untouched.
  auto run = [&](auto&& work) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
      // Indices are claimed in rising order and a claimed one is worked to its end, since `stop`
      // is looked at only before the next claim. So when index 7 fails, the lower ones are already
      // claimed and can still replace it as the failure reported.
      for (std::size_t i; !stop.load(std::memory_order_relaxed) &&
                          (i = next.fetch_add(1, std::memory_order_relaxed)) < indices.size();) {
        try {
          work(i);
        } catch (...) {
          std::lock_guard lock(guard);
          // The failure of the first record in the order given, whatever thread met it.
          if (i < failed_at) {
            failed_at = i;
            failure = std::current_exception();
          }
          stop = true;
        }
      }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // After the joins no worker is left, so `failure` can be read without the lock.
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
  };
  // The counts come of the records' headers; the records are read again for their values,
  // each just before it is decoded, while it is in the cache.
  run([&](std::size_t i) { starts[i + 1] = record(indices[i]).point_count(); });
  // Running sums turn counts into places: counts 4, 6 and 5 give starts 0, 4, 10 and 15, so the
  // second record owns the 6 values from 4.
  for (std::size_t i = 0; i < indices.size(); ++i) starts[i + 1] += starts[i];
  if (static_cast<std::int64_t>(out.size()) != starts.back()) {
    throw Error(ErrorKind::bad_argument, status_failure,
                "room for " + std::to_string(out.size()) + " values, not the " +
                    std::to_string(starts.back()) + " of the records");
  }
  run([&](std::size_t i) {
    const auto begin = static_cast<std::size_t>(starts[i]);
    const auto count = static_cast<std::size_t>(starts[i + 1] - starts[i]);
    record(indices[i]).values(out.subspan(begin, count));
  });
}

const char* version() {
  return DOVIX_VERSION;
}

}  // namespace dovix
