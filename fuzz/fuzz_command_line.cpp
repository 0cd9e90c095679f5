// Fuzzes the command line together with the inventory list read under -i. The input is
// arguments separated by NUL octets, then (after an empty argument) standard input. The
// GRIB input is fixed: the shipped sample, read from memory. Dump file names are replaced
// by the null device so that a run never writes where the input says.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dovix::fuzz;
  set_up_once();
  static const std::vector<std::uint8_t> sample = read_file(DOVIX_SAMPLE_FILE);
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  std::vector<std::string> args;
  bool has_file = false;
  while (p < end) {
    const char* stop =
        static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)));
    if (!stop) stop = end;
    std::string arg(p, stop);
    p = stop < end ? stop + 1 : end;
    if (arg.empty()) break;
    if (!args.empty() && args.back() == "-o") {
      arg = null_sink;
    } else if (arg[0] != '-' && !has_file) {
      arg = "sample.grb";  // the first plain argument is the GRIB file
      has_file = true;
    }
    args.push_back(arg);
    if (args.size() > 64) break;
  }
  run(args, {reinterpret_cast<const char*>(sample.data()), sample.size()},
      {p, static_cast<std::size_t>(end - p)});
  return 0;
}
