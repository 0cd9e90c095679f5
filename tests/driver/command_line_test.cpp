/*
 * Drives parse_command_line with argument lists and compares the resulting RunOptions field by
 * field, or passes them to worker_threads to see how many threads a run gets. The option tests go
 * through parse(), which supplies the program name that a real argv starts with. Where a
 * diagnostic is expected, standard error is captured before the call and read back after it.
 * Inventory list lines are tested apart from this, straight through parse_list_line.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "driver/parallel/thread_count.h"
#include "driver/run_options.h"
#include "driver/selection/list_line.h"
#include "support/usage_text.h"

namespace dovix {
namespace {

// Takes the arguments by value so that the program name can go in front as argv[0]. The pointers
// are gathered only after that insertion, because it moves the strings they point into. No null
// pointer follows the last one, so the count alone bounds the array.
RunOptions parse(std::vector<std::string> args) {
  args.insert(args.begin(), "dovix");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, DefaultsWithOnlyAFileName) {
  const RunOptions o = parse({"f.grb"});
  EXPECT_EQ(o.inventory_mode, inventory_regular);
  EXPECT_EQ(o.dump_format, dump_none);
  EXPECT_EQ(o.select_mode, select_scan);
  EXPECT_TRUE(o.dump_headers);
  EXPECT_FALSE(o.write_grid_size);
  // -1 stands for no record asked for; 0 would not do, since -d with a value that is no number
  // gives 0.
  EXPECT_EQ(o.dump_record, -1);
  EXPECT_EQ(o.start_position, 0);
  EXPECT_FALSE(o.append_dump);
  EXPECT_FALSE(o.print_positions);
  EXPECT_EQ(o.dump_file_name, "dump");
  EXPECT_EQ(o.grib_file_name, "f.grb");
  EXPECT_FALSE(o.dump_selection_active());
}

TEST(CommandLine, LastOptionWinsAndValuesAreTakenVerbatim) {
  struct Case {
    std::vector<std::string> args;
    InventoryMode mode;
    DumpFormat format;
    SelectMode select;
    std::int64_t record;
    std::int64_t start;
    std::string dump_name;
  };
  // The later of -d, -p and -i sets the selection, but what the earlier one stored can remain: "-p
  // 500 -d 3" selects record 3 and keeps start 500, while "-d 3 -p 500" selects by position and
  // puts the record back to 1. Binary is the format only when none is named, before or after. A
  // value is consumed even if it looks like an option, so "-d -v" reads as record 0 and leaves the
  // inventory regular. Numbers stop at the first non-digit, and 5000000000 needs more than 32
  // bits.
  const std::vector<Case> cases = {
      {{"f", "-s", "-v"}, inventory_verbose, dump_none, select_scan, -1, 0, "dump"},
      {{"f", "-v", "-s"}, inventory_short, dump_none, select_scan, -1, 0, "dump"},
      {{"f", "-M", "-mv"}, inventory_matlab_verbose, dump_none, select_scan, -1, 0, "dump"},
      {{"f", "-d", "3", "-text"}, inventory_regular, dump_text, select_record, 3, 0, "dump"},
      {{"f", "-text", "-d", "3"}, inventory_regular, dump_text, select_record, 3, 0, "dump"},
      {{"f", "-d", "3"}, inventory_regular, dump_binary, select_record, 3, 0, "dump"},
      {{"f", "-d", "-v"}, inventory_regular, dump_binary, select_record, 0, 0, "dump"},
      {{"f", "-o", "-s"}, inventory_regular, dump_none, select_scan, -1, 0, "-s"},
      {{"f", "-p", "500", "-d", "3"},
       inventory_regular,
       dump_binary,
       select_record,
       3,
       500,
       "dump"},
      {{"f", "-d", "3", "-p", "500"},
       inventory_regular,
       dump_binary,
       select_position,
       1,
       500,
       "dump"},
      {{"f", "-grib", "-i"}, inventory_regular, dump_grib, select_list, -1, 0, "dump"},
      {{"f", "-i", "-d", "2"}, inventory_regular, dump_binary, select_record, 2, 0, "dump"},
      {{"f", "-d", "2", "-i"}, inventory_regular, dump_binary, select_list, 2, 0, "dump"},
      {{"f", "-text"}, inventory_regular, dump_text, select_scan, -1, 0, "dump"},
      {{"f", "-p", "5000000000"},
       inventory_regular,
       dump_binary,
       select_position,
       1,
       5000000000,
       "dump"},
      {{"f", "-d", "  +12abc"}, inventory_regular, dump_binary, select_record, 12, 0, "dump"},
      {{"f", "-d", "x"}, inventory_regular, dump_binary, select_record, 0, 0, "dump"},
      {{"f", "-d", "010"}, inventory_regular, dump_binary, select_record, 10, 0, "dump"},
      {{"f", "-p", "0100"}, inventory_regular, dump_binary, select_position, 1, 100, "dump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const RunOptions o = parse(c.args);
    EXPECT_EQ(o.inventory_mode, c.mode);
    EXPECT_EQ(o.dump_format, c.format);
    EXPECT_EQ(o.select_mode, c.select);
    EXPECT_EQ(o.dump_record, c.record);
    EXPECT_EQ(o.start_position, c.start);
    EXPECT_EQ(o.dump_file_name, c.dump_name);
  }
}

// -V after -M replaces the inventory mode, yet write_grid_size is still set at the end. The
// headers follow the last of -nh and -h.
TEST(CommandLine, GridSizeFlagSurvivesALaterMode) {
  const RunOptions o = parse({"f", "-M", "-V", "-nh", "-append", "-ppos"});
  EXPECT_TRUE(o.write_grid_size);
  EXPECT_EQ(o.inventory_mode, inventory_very_verbose);
  EXPECT_FALSE(o.dump_headers);
  EXPECT_TRUE(o.append_dump);
  EXPECT_TRUE(o.print_positions);
  EXPECT_TRUE(parse({"f", "-nh", "-h"}).dump_headers);
}

TEST(CommandLine, OnlyExactOptionStringsAreOptions) {
  // "-x" is no option, so it becomes the file name and "f" is a further argument.
  testing::internal::CaptureStderr();
  const RunOptions o = parse({"-x", "f", "-V=1"});
  // Neither stray argument ends the parse: each gets its own line, in order, and options are still
  // returned. "-V=1" is not matched by its "-V" prefix, so the mode stays regular.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "argument: f ????\nargument: -V=1 ????\n");
  EXPECT_EQ(o.grib_file_name, "-x");
  EXPECT_EQ(o.inventory_mode, inventory_regular);
}

TEST(CommandLine, MissingValueOrFileNameGivesTheUsageAndStatus8) {
  // The first element spells out its type because the loop deduces the list's element type from
  // it; bare braces offer nothing to deduce from. The cases are no arguments at all, each option
  // that takes a value standing last, and options without a file name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"f", "-d"}, {"f", "-p"}, {"f", "-o"}, {"-v", "-s"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    testing::internal::CaptureStderr();
    try {
      parse(args);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.status, 8);
    }
    // Read after the try block so that the capture ends whether or not parse() threw.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, test::usage_text("dovix"));
  }
}

TEST(CommandLine, ThreadCountOfEachRun) {
  // The cores of the affinity mask, counted here without the program's code.
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  // Expected counts derive from this machine's mask: with 12 usable cores the default is 8 and "-j
  // 0" gives 12, with 4 cores both give 4. An explicit count is not lowered to the cores, so "-j
  // 3" is 3 even on a single core.
  const int cores = CPU_COUNT(&set);
  EXPECT_EQ(usable_cores(), cores);
  struct Case {
    std::vector<std::string> args;
    int threads;
  };
  const std::vector<Case> cases = {{{"f.grb", "-V"}, std::min(cores, 8)},
                                   {{"f.grb", "-V", "-j", "0"}, cores},
                                   {{"f.grb", "-V", "-j", "3"}, 3},
                                   {{"f.grb", "-V", "-j", "1"}, 1},
                                   {{"f.grb", "-V", "-j", "256"}, max_threads},
                                   {{"f.grb", "-i", "-text", "-j", "5"}, 5},
                                   // Nothing to decode, or one record: the sequential run.
                                   {{"f.grb", "-j", "4"}, 1},
                                   {{"f.grb", "-s", "-j", "4"}, 1},
                                   {{"f.grb", "-v", "-j", "4"}, 1},
                                   {{"f.grb", "-i", "-grib", "-j", "4"}, 1},
                                   {{"f.grb", "-d", "2", "-j", "4"}, 1},
                                   {{"f.grb", "-p", "0", "-V", "-j", "4"}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(worker_threads(parse(c.args)), c.threads);
  }
}

TEST(InventoryList, ParsesAsTheScanFormatWould) {
  struct Case {
    const char* line;
    bool ok;
    std::int64_t number;
    std::int64_t position;
  };
  // Blanks and a sign may precede either number, but the colon must follow the first number's last
  // digit directly, so "3 :1000" fails. Text after the position is ignored: "  +7: -20xyz" gives 7
  // and -20. In "0x10:5" the number ends at 0 and an x stands where the colon should be.
  const Case cases[] = {
      {"3:1000:d=96031800:TMP:sfc:anl:NAve=0\n", true, 3, 1000},
      {"3:1000", true, 3, 1000},
      {"  +7: -20xyz", true, 7, -20},
      {"12:6000000000:", true, 12, 6000000000},
      {"\n", false, 0, 0},
      {"", false, 0, 0},
      {"3 :1000", false, 0, 0},
      {"3:", false, 0, 0},
      {"3:x", false, 0, 0},
      {"rec 1:0:date 96031800", false, 0, 0},
      {"-:5", false, 0, 0},
      // Decimal whatever the leading zeros, as atol reads: never octal or hexadecimal.
      {"010:0100:", true, 10, 100},
      {"08:09:d=96031800", true, 8, 9},
      {"0x10:5", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ListEntry e;
    ASSERT_EQ(parse_list_line(c.line, e), c.ok);
    // The zeros in the rejected rows are fillers and are not compared.
    if (c.ok) {
      EXPECT_EQ(e.record_number, c.number);
      EXPECT_EQ(e.record_position, c.position);
    }
  }
}

}  // namespace
}  // namespace dovix
