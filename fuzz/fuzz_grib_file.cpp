// Fuzzes a whole run over an arbitrary input file. The first octet picks the listing and
// the dump (every inventory mode with every dump format, -ppos, -csv and -at among them) and one or
// three threads; the rest is the GRIB file, read as a pipe is (forward only) when its
// length is odd.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dovix::fuzz;
  set_up_once();
  if (size == 0) return 0;
  static const char* const modes[] = {nullptr, "-s", "-v", "-V", "-mv", "-M"};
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
      {"-d", "1", "-csv"},
      {"-i", "-csv", "-nh"},
      {"-at", "51.5,-0.1"},
      {"-at", "-90,180", "-at", "0,0"},
  };
  const unsigned pick = data[0];
  // Under -i the records are picked by the positions the first records would have.
  static const char list[] = "1:0\n2:100\n3:2000:\n1:0\n";

  std::vector<std::string> args = {"input.grb"};
  if (const char* mode = modes[pick % 6]) args.push_back(mode);
  for (const std::string& a : dumps[(pick / 6) % dumps.size()]) args.push_back(a);
  args.push_back("-j");
  args.push_back(pick / (6 * dumps.size()) % 2 == 0 ? "1" : "3");
  args.push_back("-o");
  args.push_back(null_sink);
  const bool forward_only = (size - 1) % 2 == 1;
  run(args, {reinterpret_cast<const char*>(data + 1), size - 1}, {list, sizeof list - 1},
      forward_only);
  return 0;
}
