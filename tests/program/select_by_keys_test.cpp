// -w: records selected by their ecCodes keys in every mode, against ecCodes' own selection
// (grib_ls -w, grib_copy -w), and the clauses that are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

// The offsets of the records of a -s listing.
std::vector<long long> listed_offsets(const std::string& out) {
  std::vector<long long> offsets;
  // Reads the text line by line; a line that does not begin with two numbers joined by a colon
  // adds nothing, so an empty listing gives an empty vector.
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    long long number = 0, offset = 0;
    // Both conversions must succeed for a result of 2: "2:135:d=96031800" keeps 135 and drops the
    // record number 2. The last colon of the format does not count towards the result.
    if (std::sscanf(line.c_str(), "%lld:%lld:", &number, &offset) == 2) offsets.push_back(offset);
  }
  return offsets;
}

// The offsets of the records ecCodes selects with the same clauses.
std::vector<long long> eccodes_offsets(const std::string& file, const std::string& clauses) {
  // The single quotes keep the shell from acting on characters such as "!" in the clauses, so
  // neither argument may hold a single quote itself. The exit status is not looked at: a failed
  // grib_ls gives an empty vector, which the caller has to rule out.
  const ProgramResult r =
      run_shell("grib_ls -w '" + clauses + "' -p offset:i '" + file + "' 2>/dev/null");
  std::vector<long long> offsets;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    // Lines of one number: the header, the counts and blank lines are not.
    char* end = nullptr;
    const long long offset = std::strtoll(line.c_str(), &end, 10);
    // The line must start with a number, leading blanks allowed, and hold nothing but spaces after
    // it: "1234   " gives 1234, while "3 of 12 messages" stops at "of" and is passed over. On a
    // blank line strtoll converts nothing and leaves end at the start.
    if (end != line.c_str() && std::string(end).find_first_not_of(" ") == std::string::npos) {
      offsets.push_back(offset);
    }
  }
  return offsets;
}

TEST(SelectByKeysPeer, TheRecordsEcCodesSelects) {
  const std::filesystem::path data = shared_data_dir();
  if (run_shell("command -v grib_ls grib_copy").status != 0) {
    DOVIX_PEER_MISSING("ecCodes' grib_ls is not installed (Debian: libeccodes-tools)");
  }
  if (!std::filesystem::exists(data / "real" / "ecmwf_era5-levels-members.grib")) {
    DOVIX_PEER_MISSING("no shared data at " + data.string() + " (set DOVIX_SHARED_DIR)");
  }
  struct Case {
    const char* file;
    const char* clauses;
  };
  // A comma joins clauses that must all hold and a slash lists alternatives:
  // "number=1/2,shortName!=z" takes the records whose number is 1 or 2 and whose shortName is not
  // z.
  const Case cases[] = {
      {"real/ecmwf_era5-levels-members.grib", "shortName=z,level=500"},
      {"real/ecmwf_era5-levels-members.grib", "number=1/2,shortName!=z"},
      {"real/ecmwf_era5-levels-members.grib", "number!=0/1/2/3/4/5/6/7/8"},
      {"real/ecmwf_era5-levels-members.grib", "level=850,dataTime=1200"},
      {"real/ecmwf_forecast_monthly_ukmo.grib", "stepRange=744,marsType=fcmean"},
      {"real/ecmwf_t_analysis_and_fc_0.grib", "marsType=an,stepRange=0"},
      {"real/ecmwf_soil-surface-level-mix.grib", "typeOfLevel=depthBelowLandLayer"},
      {"real/ecmwf_uv_on_different_levels.grib", "shortName=u,typeOfLevel=isobaricInhPa"},
      {"real/ecmwf_tp_on_different_grid_resolutions.grib", "gridType=regular_ll"},
      {"real/ecmwf_multi_param_on_multi_dims.grib", "paramId=130/131,dataDate=20180404"},
      {"generated/param_sweep_ncep.grb", "centre=kwbc,indicatorOfParameter=11/33"},
      {"generated/ll_scanning_modes.grb", "jScansPositively=1"},
      {"generated/dates_centuries.grb", "dataDate!=20000101"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " -w " + c.clauses);
    const std::string file = (data / c.file).string();
    const std::vector<long long> expected = eccodes_offsets(file, c.clauses);
    // Two empty lists would compare equal below. ASSERT leaves the whole test, so the cases after
    // a failing one are not run.
    ASSERT_FALSE(expected.empty()) << "a clause that selects nothing tells nothing";
    const ProgramResult r = run_dovix({file, "-s", "-w", c.clauses});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listed_offsets(r.out), expected);
    // The same records at every thread count, and in -json.
    EXPECT_EQ(run_dovix({file, "-s", "-w", c.clauses, "-j", "8"}).out, r.out);
    const ProgramResult json = run_dovix({file, "-json", "-w", c.clauses});
    // The JSON output is taken as one line for each record, so its newlines count the records. The
    // cast matches the signed result of std::count to the unsigned size().
    EXPECT_EQ(static_cast<std::size_t>(std::count(json.out.begin(), json.out.end(), '\n')),
              expected.size());
    // A copy of every selected record is ecCodes' copy of the same.
    const ProgramResult copied = run_dovix({file, "-w", c.clauses, "-grib", "-o", dir.file("d")});
    EXPECT_EQ(copied.status, 0) << copied.err;
    run_shell("grib_copy -w '" + std::string(c.clauses) + "' '" + file + "' '" + dir.file("e") +
              "' 2>/dev/null");
    // Compared inside EXPECT_TRUE, so that a mismatch does not print the octets of both files.
    EXPECT_TRUE(read_file(dir.file("d")) == read_file(dir.file("e")));
    // Both copies go before the next case: if neither program wrote its file there, the equal
    // copies left from this case would pass for its result.
    std::remove(dir.file("d").c_str());
    std::remove(dir.file("e").c_str());
  }
}

// Built records of parameters 11 (t), 7 (gh) and 11 again at other levels.
Octets three_records() {
  std::vector<Octets> records;
  for (const auto& [parameter, level] :
       std::vector<std::pair<unsigned, unsigned>>{{11, 500}, {7, 500}, {11, 850}}) {
    GribRecord r = sample_record();
    // The numbers are octets of the GRIB 1 product definition section: 9 is the parameter, 10 the
    // level type (100, a pressure level in hPa) and 11 to 12 the level, which needs two octets as
    // 850 does not fit in one.
    put_u8(r.pds, 9, parameter);
    put_u8(r.pds, 10, 100);
    put_u16(r.pds, 11, level);
    records.push_back(r.bytes());
  }
  return concat(records);
}

TEST(SelectByKeys, EveryModeTakesTheSelectedRecordsAlone) {
  TempDir dir;
  const Octets file = three_records();
  write_file(dir.file("f.grb"), file);
  // Only values inside the section differ between the three records, not its length, so each has
  // the size of the sample and they start at 0, size and 2 * size.
  const std::size_t size = sample_record().bytes().size();
  // Listings keep the numbers of the file.
  ProgramResult r = run_dovix({"f.grb", "-s", "-w", "level=850"}, "", dir.path());
  EXPECT_EQ(listed_offsets(r.out), (std::vector<long long>{static_cast<long long>(2 * size)}));
  EXPECT_EQ(r.out.substr(0, 2), "3:");
  // A value dump of every selected record, as -i of their positions gives it.
  r = run_dovix({"f.grb", "-w", "shortName=t", "-ieee", "-o", "w.bin"}, "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The reference dump: -i reads number:offset lines, here those of records 1 and 3, the two of
  // parameter 11.
  run_dovix({"f.grb", "-i", "-ieee", "-o", "i.bin"}, "1:0\n3:" + std::to_string(2 * size) + "\n",
            dir.path());
  EXPECT_TRUE(read_file(dir.file("w.bin")) == read_file(dir.file("i.bin")));
  // -w narrows -i: of the listed records, those it selects.
  r = run_dovix({"f.grb", "-i", "-ieee", "-o", "n.bin", "-w", "level=500"},
                "1:0\n2:" + std::to_string(size) + "\n3:" + std::to_string(2 * size) + "\n",
                dir.path());
  // Record 3 was offered to the run above as well, but lies at 850, so the reference lists only
  // records 1 and 2.
  run_dovix({"f.grb", "-i", "-ieee", "-o", "i.bin"}, "1:0\n2:" + std::to_string(size) + "\n",
            dir.path());
  EXPECT_TRUE(read_file(dir.file("n.bin")) == read_file(dir.file("i.bin")));
  // -d selects one record: -w dumps it only when it passes.
  r = run_dovix({"f.grb", "-d", "2", "-w", "shortName=t", "-grib", "-o", "one.grb"}, "",
                dir.path());
  // Record 2 is of parameter 7, so the clause rejects it. A selection left empty is a success with
  // nothing dumped, not a missing record.
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(read_file(dir.file("one.grb")).empty());
  // -csv and -at, and no -w: a scan dumps nothing.
  r = run_dovix({"f.grb", "-w", "level=850", "-csv", "-o", "c.csv"}, "", dir.path());
  // Record 3 is the only one at level 850, so picking it by number gives the reference.
  const ProgramResult third =
      run_dovix({"f.grb", "-d", "3", "-csv", "-o", "d.csv"}, "", dir.path());
  EXPECT_TRUE(read_file(dir.file("c.csv")) == read_file(dir.file("d.csv")));
  r = run_dovix({"f.grb", "-s", "-w", "level=850", "-at", "10,20"}, "", dir.path());
  // One newline means one listed record, and ":lat=" shows that -at still added its point to that
  // line.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  EXPECT_NE(r.out.find(":lat="), std::string::npos);
}

TEST(SelectByKeys, NetcdfHoldsTheSelectedRecords) {
  TempDir dir;
  write_file(dir.file("f.grb"), three_records());
  const ProgramResult r =
      run_dovix({"f.grb", "-netcdf", "-o", "f.nc", "-w", "shortName=gh"}, "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const ProgramResult header = run_shell("ncdump -h f.nc", dir.path());
  // A shell gives 127 for a command it cannot find. The conversion itself has been checked by
  // then, so only the look into the header is skipped.
  if (header.status == 127) GTEST_SKIP() << "ncdump is not installed (Debian: netcdf-bin)";
  EXPECT_NE(header.out.find(" gh("), std::string::npos) << header.out;
  // The space and the parenthesis tie the match to a whole variable name in a declaration: " t("
  // is found neither in " gh(" nor in " time(".
  EXPECT_EQ(header.out.find(" t("), std::string::npos) << header.out;
}

TEST(SelectByKeys, MalformedClausesAndUnknownKeysAreRefused) {
  TempDir dir;
  write_file(dir.file("f.grb"), three_records());
  struct Case {
    const char* argument;
    std::string message;
  };
  // Each message repeats the whole argument and then names the part at fault. "level=500," splits
  // into "level=500" and an empty second clause, which is quoted as "".
  const Case cases[] = {
      {"level", "-w level: \"level\" is not KEY=VALUE or KEY!=VALUE\n"},
      {"level=500,", "-w level=500,: \"\" is not KEY=VALUE or KEY!=VALUE\n"},
      {"=500", "-w =500: a clause without a key\n"},
      {"step=6", "-w step=6: unknown key step\n"},
      {"shortName=t/", "-w shortName=t/: an empty value of shortName\n"},
      {"level=", "-w level=: an empty value of level\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const ProgramResult r = run_dovix({"f.grb", "-s", "-w", c.argument}, "", dir.path());
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.status, 8);
    // Nothing may be listed before the refusal, even where an earlier clause is valid, as in
    // "level=500,".
    EXPECT_EQ(r.out, "");
  }
  // The clause is valid by itself and is used above, so the refusal comes from its pairing with
  // -ppos.
  const ProgramResult r = run_dovix({"f.grb", "-ppos", "-w", "level=500"}, "", dir.path());
  EXPECT_EQ(r.err, "-w level=500: cannot go with -ppos\n");
  EXPECT_EQ(r.status, 8);
}

}  // namespace
}  // namespace dovix::test
