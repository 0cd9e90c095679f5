#include "driver/parallel/thread_count.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "driver/work_on_record.h"

namespace dovix {

namespace {

// A default run on a shared machine takes a bounded share of its cores and memory. The
// fuzz targets set their own bound: starting eight threads would cost a run more than
// the run itself, and the targets pick -j 1 and -j 3 themselves.
#ifdef DOVIX_DEFAULT_THREAD_LIMIT
constexpr int default_thread_limit = DOVIX_DEFAULT_THREAD_LIMIT;
#else
constexpr int default_thread_limit = 8;
#endif

}  // namespace

int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  // More processors than a cpu_set_t holds.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int worker_threads(const RunOptions& options) {
  // Work without values runs at the speed of the disk already, and -d and -p select one
  // record.
  // -at decodes whole fields of the packings that have no value at a point of their own.
  const RecordNeed need = record_need(options);
  if (need != RecordNeed::values && need != RecordNeed::points) return 1;
  if (options.select_mode != select_scan && options.select_mode != select_list) return 1;
  // The files of a template of keys are opened and written in record order by one thread.
  if (options.dump_by_keys) return 1;
  if (options.threads == 0) return usable_cores();
  if (options.threads < 0) return std::min(usable_cores(), default_thread_limit);
  return options.threads;
}

}  // namespace dovix
