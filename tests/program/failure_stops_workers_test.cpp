// A record that fails ends a threaded run without work on the records after it: no worker
// starts one. The records after the failing one here would each fill 381 MiB of values
// if decoded, out of a few dozen octets, so the peak memory of the run shows whether any
// was started. The record before the failing one is slow, so that the failure is found
// while the writer still waits and a free worker has time to take a later record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "decode/grid/gaussian_latitudes.h"
#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

constexpr long mib = 1024;  // in the KiB of peak_rss_kib

// 10000 x 10000 points of one value (0 bits a value): 381 MiB of singles once decoded.
Octets huge_constant_record(unsigned level) {
  GribRecord r;
  put_u8(r.pds, 10, 100);
  put_u16(r.pds, 11, level);
  r.gds = latlon_gds(10000, 10000, 90000, 0, -89982, 35996, 36, 18);
  r.bds = make_bds({}, {.bits_per_value = 0, .reference = 5});
  return r.bytes();
}

// `rows` rows of one point from the north pole of a Gaussian grid of N 65535: each row's
// latitude is a root of a polynomial of degree 131070, so that its coordinates take
// tenths of a second to compute, in little memory.
Octets slow_gaussian_record(int rows) {
  const int n = 65535;
  const int la1 = static_cast<int>(std::lround(gaussian_latitude(n, 0) * 1000));
  GribRecord r;
  r.gds = gaussian_gds(1, rows, n, la1, 0, -la1, 0, 1000);
  r.bds = make_bds({}, {.bits_per_value = 0, .reference = 5});
  return r.bytes();
}

// A Gaussian grid of N 500 whose La1, 45.123, is none of its latitudes (45.07 and 45.25
// are the nearest): a bad grid, refused before any value is decoded.
Octets off_gaussian_record() {
  const int n = 500, rows = 10, la1 = 45123;
  GribRecord r;
  r.gds = gaussian_gds(1, rows, n, la1, 0, -la1, 0, 1000);
  r.bds = make_bds({}, {.bits_per_value = 0, .reference = 5});
  return r.bytes();
}

// The inventory list of -i naming every record of `records`, in file order.
std::string list_of(const std::vector<Octets>& records) {
  std::string list;
  std::size_t position = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    list += std::to_string(k + 1) + ":" + std::to_string(position) + "\n";
    position += records[k].size();
  }
  return list;
}

struct RunOutput {
  ProgramResult result;
  Octets dump;
};

RunOutput run_in(const TempDir& dir, std::vector<std::string> args, const std::string& threads,
                 const std::string& list) {
  std::remove(dir.file("d").c_str());
  args.insert(args.end(), {"-j", threads});
  RunOutput run{run_dovix(args, list, dir.path()), {}};
  run.dump = read_file(dir.file("d"));
  return run;
}

// Two workers: one on the slow record, the other fails the next record at once and would
// be free for the huge ones; the reader has them read by then.
TEST(FailureStopsWorkers, TheRecordLoopStartsNoRecordAfterTheFailingOne) {
  TempDir dir;
  std::vector<Octets> records = {slow_gaussian_record(5000), off_gaussian_record()};
  for (unsigned level = 1; level <= 4; ++level) records.push_back(huge_constant_record(level));
  write_file(dir.file("f.grb"), concat(records));
  const std::string list = list_of(records);
  const std::vector<std::string> args = {"f.grb", "-i", "-csv", "-nh", "-o", "d"};

  const RunOutput sequential = run_in(dir, args, "1", list);
  const RunOutput parallel = run_in(dir, args, "2", list);

  EXPECT_EQ(sequential.result.status, 8);
  EXPECT_EQ(sequential.result.err,
            "record 2: bad grid description: La1 is no Gaussian latitude of N 500\n");
  // One line for each point of the first record.
  EXPECT_EQ(std::count(sequential.dump.begin(), sequential.dump.end(), '\n'), 5000);
  EXPECT_EQ(parallel.result.out, sequential.result.out);
  EXPECT_EQ(parallel.result.err, sequential.result.err);
  EXPECT_EQ(parallel.result.status, sequential.result.status);
  EXPECT_TRUE(parallel.dump == sequential.dump);
  EXPECT_LT(parallel.result.peak_rss_kib, sequential.result.peak_rss_kib + 100 * mib)
      << "a record after the failing one was decoded";
}

#ifdef DOVIX_HAVE_NETCDF
// 1000 x 1000 points of 16-bit values at `level` hPa: a field that takes its worker and
// then the writer a while, no layout cell shared with the huge records at their levels.
Octets large_field(unsigned level) {
  GribRecord r;
  put_u8(r.pds, 10, 100);
  put_u16(r.pds, 11, level);
  r.gds = latlon_gds(1000, 1000, 90000, 0, -89820, 359640, 360, 180);
  std::vector<std::uint64_t> values(1000 * 1000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = (i * 40503) % 65536;
  r.bds = make_bds(values, {.bits_per_value = 16});
  return r.bytes();
}

// A 4 x 3 field whose packing (second order without its flags) is refused when its
// values are decoded, after the scan has planned the file.
Octets refused_field(unsigned level) {
  GribRecord r;
  put_u8(r.pds, 10, 100);
  put_u16(r.pds, 11, level);
  r.gds = latlon_gds(4, 3, 60000, 0, 0, 90000, 30000, 30000);
  r.bds = make_bds(std::vector<std::uint64_t>(12, 1), BdsFields{});
  r.bds[3] = static_cast<std::uint8_t>(r.bds[3] | 0x40);
  return r.bytes();
}

// The netCDF run decodes the planned records in a pipeline of its own; the first one
// slow, the second refused, then the huge ones. Its sequential run has one worker in
// the same pipeline, so the reference is a run of the first two records alone.
TEST(FailureStopsWorkers, TheNetcdfRunStartsNoRecordAfterTheFailingOne) {
  TempDir dir;
  const std::vector<Octets> first_two = {large_field(1000), refused_field(900)};
  std::vector<Octets> records = first_two;
  for (unsigned level = 1; level <= 4; ++level) records.push_back(huge_constant_record(level));
  write_file(dir.file("two.grb"), concat(first_two));
  write_file(dir.file("f.grb"), concat(records));
  const std::vector<std::string> args = {"f.grb", "-netcdf", "-o", "o.nc"};

  const RunOutput sequential = run_in(dir, args, "1", "");
  const RunOutput parallel = run_in(dir, args, "2", "");
  const RunOutput reference = run_in(dir, {"two.grb", "-netcdf", "-o", "o.nc"}, "2", "");

  EXPECT_EQ(sequential.result.status, 8);
  EXPECT_EQ(sequential.result.err,
            "record 2: values not decoded: second-order packing of unknown flags\n");
  EXPECT_EQ(parallel.result.out, sequential.result.out);
  EXPECT_EQ(parallel.result.err, sequential.result.err);
  EXPECT_EQ(parallel.result.status, sequential.result.status);
  EXPECT_EQ(reference.result.err, sequential.result.err);
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"f.grb", "two.grb"}))
      << "a failed run leaves no netCDF file";
  EXPECT_LT(parallel.result.peak_rss_kib, reference.result.peak_rss_kib + 100 * mib)
      << "a record after the failing one was decoded";
}
#endif

}  // namespace
}  // namespace dovix::test
