// Fuzzes a whole run over an arbitrary input file. The first octet picks the listing and
// the dump (every inventory mode, -json among them, with every dump format, -ppos among
// them), one or three threads and whether -names is given; the rest is the GRIB file, read
// as a pipe is (forward only) when its length is odd.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dovix::fuzz;
  set_up_once();
  if (size == 0) return 0;
  static const char* const modes[] = {nullptr, "-s", "-v", "-V", "-mv", "-M", "-json"};
  static const std::vector<std::vector<std::string>> dumps = {
      {},
      {"-d", "1"},
      {"-d", "2", "-text"},
      {"-d", "1", "-ieee", "-nh"},
      {"-p", "0", "-grib"},
      {"-i", "-bin", "-nh"},
      {"-i", "-text", "-h"},
      {"-i", "-ieee"},
      {"-ppos"},
  };
  const unsigned pick = data[0];
  // Under -i the records are picked by the positions the first records would have.
  static const char list[] = "1:0\n2:100\n3:2000:\n1:0\n";

  std::vector<std::string> args = {"input.grb"};
  constexpr unsigned mode_count = sizeof modes / sizeof modes[0];
  const unsigned mode_and_dump = mode_count * static_cast<unsigned>(dumps.size());
  if (const char* mode = modes[pick % mode_count]) args.push_back(mode);
  for (const std::string& a : dumps[(pick / mode_count) % dumps.size()]) args.push_back(a);
  args.push_back("-j");
  args.push_back(pick / mode_and_dump % 2 == 0 ? "1" : "3");
  if (pick / (2 * mode_and_dump) % 2 == 1) args.push_back("-names");
  args.push_back("-o");
  args.push_back(null_sink);
  const bool forward_only = (size - 1) % 2 == 1;
  run(args, {reinterpret_cast<const char*>(data + 1), size - 1}, {list, sizeof list - 1},
      forward_only);
  return 0;
}
