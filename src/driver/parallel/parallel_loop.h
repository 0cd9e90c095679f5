#pragma once

#include <cstdio>
#include <vector>

#include "driver/run_options.h"
#include "driver/selection/record_source.h"
#include "driver/work_on_record.h"
#include "dump/dump_sink.h"
#include "dump/dump_writer.h"

namespace dovix {

// Works on the records `source` gives with `threads` workers and writes their listings to
// `streams` and their blocks through `writer` (null without a dump) to `dump` (null too), in
// record order, exactly as the sequential loop would: a failure at record k leaves the output
// of the records before k and what k wrote before it failed, and is rethrown once the records
// then at work are done, none after k being started. At most 2 * threads records are held at
// once (threads + 2 with a dump). Returns 0, or 15 when a grid size disagreed. `worker_inputs`
// is empty, or holds one stream of the GRIB file per worker, through which that worker reads
// its records.
int work_in_parallel(const RunOptions& options, const DumpWriter* writer, RecordSource& source,
                     const RecordStreams& streams, DumpSink* dump, int threads,
                     const std::vector<std::FILE*>& worker_inputs);

}  // namespace dovix
