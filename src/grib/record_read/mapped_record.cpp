#include "grib/record_read/mapped_record.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

#include "grib/record_read/record_sections.h"

namespace dovix {

namespace {

// The pages of the file that each record mapped now takes, for the SIGBUS handler: a
// slot for each mapping, so that the workers of a run can each map their record. A
// mapping finds no free slot only past this many at once; its record is read then.
constexpr int guard_slots = 320;

struct GuardSlot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<int> lost{0};
};

GuardSlot guards[guard_slots];
std::atomic<std::uintptr_t> guarded_page{4096};
struct sigaction previous_bus_action {};
std::once_flag handler_installed;

int take_guard_slot() {
  for (int i = 0; i < guard_slots; ++i) {
    bool expected = false;
    if (guards[i].taken.compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}

void on_bus_error(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (GuardSlot& guard : guards) {
    if (address < guard.begin.load() || address >= guard.end.load()) continue;
    const std::uintptr_t page = guarded_page.load();
    // A page of zeros where the file's page went; mmap is a plain system call on Linux,
    // safe in a handler although POSIX does not list it.
    void* at = reinterpret_cast<void*>(address / page * page);
    if (mmap(at, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      guard.lost.store(1);
      return;
    }
    break;
  }
  // Not a page of the mapped record: what was set before decides, by default the end of
  // the process as without this handler.
  const struct sigaction& previous = previous_bus_action;
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL &&
      previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  sigaction(SIGBUS, &previous, nullptr);
  raise(SIGBUS);
}

void install_handler() {
  struct sigaction action {};
  action.sa_sigaction = on_bus_error;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &previous_bus_action);
}

std::int64_t page_size() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? size : 4096;
}

}  // namespace

MappedRecord::~MappedRecord() {
  release();
}

MappedRecord::MappedRecord(MappedRecord&& other) noexcept
    : region_(std::exchange(other.region_, nullptr)),
      region_size_(std::exchange(other.region_size_, 0)),
      octets_(std::exchange(other.octets_, nullptr)),
      slot_(std::exchange(other.slot_, -1)) {}

MappedRecord& MappedRecord::operator=(MappedRecord&& other) noexcept {
  if (this != &other) {
    release();
    region_ = std::exchange(other.region_, nullptr);
    region_size_ = std::exchange(other.region_size_, 0);
    octets_ = std::exchange(other.octets_, nullptr);
    slot_ = std::exchange(other.slot_, -1);
  }
  return *this;
}

bool MappedRecord::map(int descriptor, std::int64_t position, std::int64_t length) {
  release();
  struct stat file {};
  if (descriptor < 0 || position < 0 || length < smallest || fstat(descriptor, &file) != 0 ||
      !S_ISREG(file.st_mode) || position > file.st_size - length) {
    return false;
  }
  const std::int64_t page = page_size();
  const std::int64_t end = position + length;
  const std::int64_t start = position / page * page;
  const std::int64_t tail = end / page * page;  // the last page, read rather than mapped
  const std::int64_t size = (end + record_slack - start + page - 1) / page * page;
  const int slot = take_guard_slot();
  if (slot < 0) return false;
  void* region = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) {
    guards[slot].taken.store(false);
    return false;
  }
  region_ = static_cast<unsigned char*>(region);
  region_size_ = size;
  slot_ = slot;
  std::call_once(handler_installed, install_handler);
  GuardSlot& guard = guards[slot];
  guard.lost.store(0);
  guarded_page.store(static_cast<std::uintptr_t>(page));
  guard.begin.store(reinterpret_cast<std::uintptr_t>(region_));
  guard.end.store(reinterpret_cast<std::uintptr_t>(region_ + (tail - start)));
  if (tail > start && mmap(region_, static_cast<std::size_t>(tail - start), PROT_READ,
                           MAP_PRIVATE | MAP_FIXED, descriptor, start) == MAP_FAILED) {
    release();
    return false;
  }
  std::int64_t done = 0;
  while (done < end - tail) {
    const ssize_t got = pread(descriptor, region_ + (tail - start) + done,
                              static_cast<std::size_t>(end - tail - done), tail + done);
    if (got <= 0) {
      release();
      return false;
    }
    done += got;
  }
  octets_ = region_ + (position - start);
  return true;
}

void MappedRecord::release() {
  if (!region_) return;
  GuardSlot& guard = guards[slot_];
  guard.end.store(0);
  guard.begin.store(0);
  munmap(region_, static_cast<std::size_t>(region_size_));
  guard.taken.store(false);
  slot_ = -1;
  region_ = nullptr;
  region_size_ = 0;
  octets_ = nullptr;
}

bool MappedRecord::lost_octets() const {
  return region_ && guards[slot_].lost.load() != 0;
}

}  // namespace dovix
