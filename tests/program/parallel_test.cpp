// Decoding with several threads gives exactly the bytes of the sequential run: standard
// output, standard error, the dump file and the status, also when a record fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/run_program.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

struct RunBytes {
  ProgramResult result;
  std::string dump;  // empty without a dump
};

// Runs dovix in `dir` with `args` and -j `threads`, then reads the dump file "d".
RunBytes run_with_threads(const TempDir& dir, std::vector<std::string> args, int threads,
                          const std::string& input = "") {
  std::remove(dir.file("d").c_str());
  args.push_back("-j");
  args.push_back(std::to_string(threads));
  RunBytes r{run_dovix(args, input, dir.path()), ""};
  const Octets dump = read_file(dir.file("d"));
  r.dump.assign(dump.begin(), dump.end());
  return r;
}

void expect_same_bytes(const RunBytes& got, const RunBytes& want) {
  EXPECT_EQ(got.result.out, want.result.out);
  EXPECT_EQ(got.result.err, want.result.err);
  EXPECT_EQ(got.result.status, want.result.status);
  EXPECT_TRUE(got.dump == want.dump)
      << "dump files of " << got.dump.size() << " and " << want.dump.size() << " octets differ";
}

Octets with_parameter(GribRecord r, unsigned parameter) {
  put_u8(r.pds, 9, parameter);
  return r.bytes();
}

// A record whose BDS holds 10 values for a grid of 12: reported on standard error, status 15.
GribRecord short_bds_record() {
  GribRecord r;
  r.gds = latlon_gds(4, 3);
  r.bds = make_bds(std::vector<std::uint64_t>(10, 7), BdsFields{});
  return r;
}

GribRecord quasi_regular_record() {
  GribRecord r;
  r.gds = quasi_regular_gds(latlon_gds(0, 0), {4, 6, 8});
  std::vector<std::uint64_t> ints;
  for (unsigned i = 0; i < 18; ++i) ints.push_back(i * 37 % 4096);
  r.bds = make_bds(ints, BdsFields{});
  return r;
}

// Second order of order 2 on a 200 x 100 grid: its decoder keeps an integer array from
// record to record, one for each thread.
GribRecord second_order_record(unsigned seed) {
  GribRecord r;
  r.gds = latlon_gds(200, 100);
  std::vector<std::int64_t> ints(20000);
  for (std::size_t i = 0; i < ints.size(); ++i) {
    ints[i] = static_cast<std::int64_t>((i * 7 + seed) % 1000 + i / 50);
  }
  SoExtended extended;
  extended.order = 2;
  r.bds = general_extended_bds(encode_groups(ints, 2, {17, 40, 9}, extended), SoHeader{}, extended);
  return r;
}

// Records of very different sizes (so that workers finish out of order), grid reports on
// standard error, a bitmap, a quasi-regular grid, second order and junk between records.
Octets mixed_records(int rounds) {
  std::vector<Octets> parts;
  for (int k = 0; k < rounds; ++k) {
    const auto p = static_cast<unsigned>(k);
    parts.push_back(with_parameter(large_record(k % 2 == 1), 11 + p));
    parts.push_back(with_parameter(sample_record(), 7 + p));
    parts.push_back(junk(37 + p));
    parts.push_back(with_parameter(short_bds_record(), 33));
    parts.push_back(with_parameter(quasi_regular_record(), 34));
    parts.push_back(with_parameter(sample_record(), 2));
    parts.push_back(with_parameter(second_order_record(p), 11));
    parts.push_back(with_parameter(second_order_record(p + 1), 11));
  }
  return concat(parts);
}

TEST(ParallelRun, EveryListingAndDumpIsTheSequentialRunsBytes) {
  TempDir dir;
  write_file(dir.file("f.grb"), mixed_records(4));
  const std::string list = run_dovix({dir.file("f.grb"), "-j", "1"}).out;
  ASSERT_FALSE(list.empty());

  const std::vector<std::vector<std::string>> listings = {{},     {"-s"},  {"-v"},
                                                          {"-V"}, {"-mv"}, {"-M"}};
  const std::vector<std::vector<std::string>> dumps = {{},
                                                       {"-i", "-bin", "-o", "d"},
                                                       {"-i", "-ieee", "-o", "d"},
                                                       {"-i", "-ieee", "-nh", "-o", "d"},
                                                       {"-i", "-text", "-o", "d"},
                                                       {"-i", "-text", "-nh", "-o", "d"},
                                                       {"-i", "-grib", "-o", "d"},
                                                       {"-d", "3", "-text", "-o", "d"}};
  for (const auto& listing : listings) {
    for (const auto& dump : dumps) {
      std::vector<std::string> args = {"f.grb"};
      args.insert(args.end(), listing.begin(), listing.end());
      args.insert(args.end(), dump.begin(), dump.end());
      SCOPED_TRACE(testing::PrintToString(args));
      const RunBytes sequential = run_with_threads(dir, args, 1, list);
      EXPECT_EQ(sequential.result.status, 15);  // the short BDS records
      for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        expect_same_bytes(run_with_threads(dir, args, threads, list), sequential);
      }
    }
  }
}

// The text of a record is made in pieces of 65536 values by several workers, and the
// pages of a new value array are first touched in parts of as many values by every free
// worker: fields of about that many values, and around its multiples, give the
// sequential run's lines and octets.
TEST(ParallelRun, FieldsOfAnySizeGiveTheSequentialRunsDump) {
  TempDir dir;
  std::vector<Octets> records;
  const std::vector<std::pair<int, int>> grids = {{1, 1},     {255, 257}, {256, 256},
                                                  {3, 21846}, {512, 256}, {3, 43691}};
  for (const auto& [nx, ny] : grids) {
    const int n = nx * ny;
    GribRecord r;
    r.gds = latlon_gds(nx, ny);
    std::vector<std::uint64_t> ints(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < ints.size(); ++i)
      ints[i] = (i * 7919 + static_cast<unsigned>(n)) % 65536;
    r.bds = make_bds(ints, {.bits_per_value = 16, .reference = 100.0});
    records.push_back(r.bytes());
  }
  write_file(dir.file("f.grb"), concat(records));
  const std::string list = run_dovix({dir.file("f.grb"), "-j", "1"}).out;
  const std::int64_t values = 1 + 65535 + 65536 + 65538 + 131072 + 131073;
  for (const char* headers : {"-h", "-nh"}) {
    const bool with_headers = headers[1] == 'h';
    for (const char* format : {"-text", "-ieee", "-bin"}) {
      SCOPED_TRACE(std::string(format) + " " + headers);
      const std::vector<std::string> args = {"f.grb", "-i", format, headers, "-o", "d"};
      const RunBytes sequential = run_with_threads(dir, args, 1, list);
      ASSERT_EQ(sequential.result.status, 0);
      if (format[1] == 't') {
        const auto lines = std::count(sequential.dump.begin(), sequential.dump.end(), '\n');
        EXPECT_EQ(lines, values + (with_headers ? 6 : 0));
      } else {
        // Four octets a value, and a length before and after each record's block.
        EXPECT_EQ(static_cast<std::int64_t>(sequential.dump.size()),
                  4 * values + (with_headers ? 6 * 8 : 0));
      }
      for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        expect_same_bytes(run_with_threads(dir, args, threads, list), sequential);
      }
    }
  }
}

struct BadRecord {
  std::string name;
  Octets record;
  std::string err;           // the whole of standard error, or its start (`passed_over`)
  bool passed_over = false;  // its octets do not frame it: reported, and the run goes on
};

std::vector<BadRecord> bad_records(std::size_t position) {
  const std::string at = "record 41 at byte " + std::to_string(position) + ": ";
  std::vector<BadRecord> c;
  GribRecord r = sample_record();
  r.end = {'7', '7', '7', 'X'};
  c.push_back({"missing end section", r.bytes(),
               at + "missing end section, 37 37 37 58 where its sections end\n", true});
  r = sample_record();
  r.gds = latlon_gds(65535, 3);
  r.gds->resize(34);  // the list of 3 rows cut after the first
  c.push_back({"PL list past the GDS", r.bytes(),
               "record 41: the PL list of the quasi-regular grid runs past the GDS\n"});
  // Found by the reader stage: its length is refused before the record is read.
  r = sample_record();
  r.total_length = 0x800001;
  r.bds_length = 119;
  c.push_back(
      {"large-record length before its sections", r.bytes(), at + "large-record length ", true});
  return c;
}

// Record 41 of 81 fails. A record whose values or grid fail ends the run: the output is
// that of the first 40 records alone, and the message and status are the sequential
// run's. A record that its octets do not frame is reported and passed over: the 80
// others are listed and dumped, and the run ends with 8.
TEST(ParallelRun, AFailingRecordEndsTheRunAfterTheRecordsBeforeIt) {
  TempDir dir;
  std::vector<Octets> before, after;
  for (unsigned k = 0; k < 40; ++k) {
    before.push_back(with_parameter(k % 3 == 0 ? large_record(k % 2 == 0) : sample_record(), k));
    after.push_back(with_parameter(sample_record(), k));
  }
  write_file(dir.file("first40.grb"), concat(before));
  std::vector<Octets> good = before;
  good.insert(good.end(), after.begin(), after.end());
  write_file(dir.file("good80.grb"), concat(good));
  std::string good_list;
  std::size_t position = 0;
  for (std::size_t k = 0; k < good.size(); ++k) {
    good_list += std::to_string(k + 1) + ":" + std::to_string(position) + "\n";
    position += good[k].size();
  }
  for (const BadRecord& bad : bad_records(concat(before).size())) {
    SCOPED_TRACE(bad.name);
    std::vector<Octets> all = before;
    all.push_back(bad.record);
    all.insert(all.end(), after.begin(), after.end());
    write_file(dir.file("f.grb"), concat(all));
    // The inventory list names every record, the bad one and those after it included.
    std::string list;
    position = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
      list += std::to_string(k + 1) + ":" + std::to_string(position) + "\n";
      position += all[k].size();
    }
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"-V"},
                                                 {"-s", "-i", "-text", "-o", "d"},
                                                 {"-i", "-ieee", "-o", "d"}}) {
      SCOPED_TRACE(testing::PrintToString(mode));
      std::vector<std::string> args = {"f.grb"};
      args.insert(args.end(), mode.begin(), mode.end());
      const RunBytes sequential = run_with_threads(dir, args, 1, list);
      const RunBytes parallel = run_with_threads(dir, args, 8, list);
      EXPECT_EQ(sequential.result.status, 8);
      expect_same_bytes(parallel, sequential);
      if (bad.passed_over) {
        EXPECT_EQ(sequential.result.err.substr(0, bad.err.size()), bad.err);
        args[0] = "good80.grb";
        const RunBytes all80 = run_with_threads(dir, args, 1, good_list);
        EXPECT_TRUE(parallel.dump == all80.dump);
        EXPECT_EQ(parallel.result.out.find("rec 41:"), std::string::npos);
        EXPECT_NE(parallel.result.out.find(mode[0] == "-V" ? "rec 81:" : "81:"), std::string::npos);
        continue;
      }
      EXPECT_EQ(sequential.result.err, bad.err);
      args[0] = "first40.grb";
      const RunBytes first40 = run_with_threads(dir, args, 1, list);
      EXPECT_EQ(parallel.result.out, first40.result.out);
      EXPECT_TRUE(parallel.dump == first40.dump);
    }
  }
}

// A pipe cannot be read by the workers: the reader stage reads each record for them.
TEST(ParallelRun, APipedFileGivesTheSequentialRunsBytes) {
  TempDir dir;
  write_file(dir.file("f.grb"), mixed_records(3));
  for (const char* mode : {"-V", "-mv"}) {
    SCOPED_TRACE(mode);
    auto piped = [&](int threads) {
      return run_shell("cat " + dir.file("f.grb") + " | " + DOVIX_BINARY + " - " + mode + " -j " +
                       std::to_string(threads));
    };
    const ProgramResult sequential = piped(1);
    EXPECT_EQ(sequential.status, 15);
    EXPECT_EQ(sequential.out, run_dovix({dir.file("f.grb"), mode, "-j", "1"}).out);
    for (const int threads : {2, 8}) {
      const ProgramResult parallel = piped(threads);
      EXPECT_EQ(parallel.out, sequential.out);
      EXPECT_EQ(parallel.err, sequential.err);
      EXPECT_EQ(parallel.status, sequential.status);
    }
  }
}

// On a terminal standard output goes out line by line and standard error at once: each
// report comes among the listing's lines where the sequential run writes it (the grid
// report before its record's lines, a refused packing's message after them).
TEST(ParallelRun, ReportsAndListingInterleaveOnATerminalAsInTheSequentialRun) {
  TempDir dir;
  GribRecord refused = sample_record();
  refused.gds = latlon_gds(4, 3);
  refused.bds = make_extended_bds(std::vector<std::uint64_t>(12, 1), BdsFields{}, 0, 0, 0x40);
  std::vector<Octets> records;
  for (unsigned k = 0; k < 6; ++k) {
    records.push_back(with_parameter(large_record(false), k));
    records.push_back(with_parameter(refused, k));
    records.push_back(with_parameter(short_bds_record(), k));
  }
  write_file(dir.file("f.grb"), concat(records));
  // `script` gives the program a terminal and copies what it shows.
  auto on_terminal = [&](int threads) {
    return run_shell("script -qec '" + std::string(DOVIX_BINARY) + " " + dir.file("f.grb") +
                     " -V -j " + std::to_string(threads) + "' /dev/null");
  };
  const ProgramResult sequential = on_terminal(1);
  const std::string refusal = "record 2: values not decoded: matrix of values";
  const std::size_t listed = sequential.out.find("  values not decoded: matrix of values");
  ASSERT_NE(listed, std::string::npos) << sequential.out;
  EXPECT_LT(listed, sequential.out.find(refusal));
  EXPECT_LT(sequential.out.find("grib header at record 3:"), sequential.out.find("rec 3:"));
  EXPECT_EQ(sequential.status, 8);
  for (const int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const ProgramResult parallel = on_terminal(threads);
    EXPECT_EQ(parallel.out, sequential.out);
    EXPECT_EQ(parallel.status, sequential.status);
  }
}

TEST(ParallelRun, WriteErrorsAreReportedAsInTheSequentialRun) {
  TempDir dir;
  write_file(dir.file("f.grb"), mixed_records(4));
  const std::string list = run_dovix({dir.file("f.grb"), "-j", "1"}).out;
  const std::string reports = run_dovix({dir.file("f.grb"), "-j", "1"}).err;
  ASSERT_NE(reports, "");
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    const std::string j = std::to_string(threads);
    // A full disk under the dump: every listing line and grid report still written.
    for (const char* format : {"-ieee", "-text"}) {
      SCOPED_TRACE(format);
      const ProgramResult full_dump =
          run_dovix({dir.file("f.grb"), "-i", format, "-o", "/dev/full", "-j", j}, list);
      EXPECT_EQ(full_dump.status, 8);
      EXPECT_EQ(full_dump.err, reports + "error writing /dev/full\n");
      EXPECT_EQ(full_dump.out, list);
    }
    const ProgramResult full_out = run_shell(std::string(DOVIX_BINARY) + " " + dir.file("f.grb") +
                                             " -V -j " + j + " >/dev/full");
    EXPECT_EQ(full_out.status, 8);
    EXPECT_EQ(full_out.err, reports + "error writing standard output\n");
  }
}

}  // namespace
}  // namespace dovix::test
