#pragma once

// Shared set-up of the fuzz targets: each run of the program happens in-process through
// dovix_main, over memory streams: the GRIB input and the inventory list are read from
// memory, standard output is discarded and dumps go to /dev/null, so a run touches no
// file but the null device.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dovix::fuzz {

// Where dumps go: nothing written there is kept.
inline constexpr const char* null_sink = "/dev/null";

// Enters a private working directory (a dump without -o lands there) and sends standard
// output to /dev/null.
void set_up_once();

// The octets of the file at `path`.
std::vector<std::uint8_t> read_file(const std::string& path);

// Runs the program with `args` (argument 0 added; the GRIB file name among them only names
// the input), reading the GRIB input from `input` and the inventory list from `list`; with
// `forward_only` the input cannot be positioned, as a pipe cannot.
int run(const std::vector<std::string>& args, std::string_view input, std::string_view list,
        bool forward_only = false);

// The exit status of the last run (-1 before the first), for the corpus replay.
int last_status();

}  // namespace dovix::fuzz
