#pragma once

// Shared set-up of the fuzz targets: each run of the program happens in-process through
// dovix_main, with standard output discarded and files kept in a private directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dovix::fuzz {

// Creates the private working directory, sends standard output to /dev/null.
void set_up_once();

// The private directory (the dump file named "dump" lands there).
const std::string& work_directory();

// Copies the file at `path` into the private directory; returns the copy's path.
std::string copy_into_work_directory(const std::string& path);

// Writes `size` octets to `path`.
void write_octets(const std::string& path, const std::uint8_t* data, std::size_t size);

// Runs the program with `args` (argument 0 added) and `stdin_path` as standard input.
int run(const std::vector<std::string>& args, const std::string& stdin_path);

// The exit status of the last run (-1 before the first), for the corpus replay.
int last_status();

}  // namespace dovix::fuzz
