// -netcdf stopped by a signal while it writes: the temporary file is removed and the
// process ends by that signal; a signal ignored from the start leaves the run alone.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

#ifdef DOVIX_HAVE_NETCDF

// Records enough for a run of a second or more at -j 1 with -deflate 9: 16-bit values that
// deflate poorly, on 500 x 400 points, one level each.
void write_slow_file(const std::string& path) {
  std::vector<Octets> records;
  std::uint32_t state = 2463534242u;
  for (unsigned level = 1; level <= 8; ++level) {
    GribRecord r;
    put_u8(r.pds, 10, 100);
    put_u16(r.pds, 11, level);
    r.gds = latlon_gds(500, 400, 60000, 0, 20100, 49900, 100, 100);
    std::vector<std::uint64_t> values(500 * 400);
    for (std::uint64_t& v : values) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      v = state & 0xffff;
    }
    BdsFields fields;
    fields.bits_per_value = 16;
    r.bds = make_bds(values, fields);
    records.push_back(r.bytes());
  }
  write_file(path, concat(records));
}

// Waits (at most half a minute) for the temporary file of `target` to appear in `dir`.
bool temporary_appears(const std::string& dir, const std::string& target) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    for (const std::string& name : files_in(dir)) {
      if (name.rfind("." + target + ".", 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(NetcdfSignal, ASignalRemovesTheTemporaryFileAndEndsTheRun) {
  TempDir dir;
  write_slow_file(dir.file("f.grb"));
  const std::vector<std::string> args = {"f.grb", "-netcdf",  "-o", "out.nc", "-deflate",
                                         "9",     "-shuffle", "-j", "1"};
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(strsignal(signal_number));
    StartedDovix run(args, dir.path());
    ASSERT_TRUE(temporary_appears(dir.path(), "out.nc"));
    run.signal(signal_number);
    EXPECT_EQ(run.wait(), 128 + signal_number);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"f.grb"});
  }
  // Ignored when the run started (nohup): the run goes on to its end.
  StartedDovix run(args, dir.path(), {SIGHUP});
  ASSERT_TRUE(temporary_appears(dir.path(), "out.nc"));
  run.signal(SIGHUP);
  EXPECT_EQ(run.wait(), 0);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"f.grb", "out.nc"}));
}

#endif

}  // namespace
}  // namespace dovix::test
