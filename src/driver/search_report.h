#pragma once

#include <cstdio>
#include <string>

#include "driver/failure.h"
#include "driver/run_options.h"
#include "grib/record_find/search_notes.h"

namespace dovix {

// The end of a run whose searches are done: a scan or -ppos listing of the whole input
// that found no GRIB edition 1 record ends with a message telling what the input is, and a
// run that passed over GRIB edition 2 messages ends with their count, both with status 8.
// Returns otherwise.
void report_search(const SearchNotes& notes, const RunOptions& options);

// A run that failed on what it took for a record, or found none where a selection points,
// in a file whose first octets are those of a compressed file: the "GRIB" it met lies inside
// the compressed data (zstd keeps runs of octets as they are), so the line that tells how to
// read the file is added to the message. `input` is read at offset 0 where it can be (a
// file, not a stream); the message is left alone otherwise.
void add_compressed_hint(RunFailure& failure, std::FILE* input, const RunOptions& options);

// The line of that hint for `input` ("" where it is no compressed file, or a stream): for a
// run that passed over records its octets do not frame.
std::string compressed_hint(std::FILE* input, const RunOptions& options);

}  // namespace dovix
