// -csv and -at over built records: the text the rules give, the refusals with nothing of
// the record written, and the argument checks of -at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// A 3 x 2 grid from 10N 1.5W to 9N 0.5E by 1 degree, values X / 10 (D = 1) for X = 1 .. 5
// under a bitmap whose second point is missing.
GribRecord small_grid() {
  GribRecord r;
  put_signed16(r.pds, 27, 1);
  r.gds = latlon_gds(3, 2, 10000, -1500, 9000, 500, 1000, 1000, 0);
  r.bms = make_bms({true, false, true, true, true, true});
  r.bds = make_bds({1, 2, 3, 4, 5}, {.bits_per_value = 8});
  return r;
}

// A record of spherical harmonics: a GDS of type 50.
GribRecord harmonics() {
  GribRecord r = small_grid();
  r.bms.reset();
  put_u8(*r.gds, 6, 50);
  r.bds = make_bds({1, 2, 3, 4, 5, 6}, {.bits_per_value = 8});
  return r;
}

const std::string small_csv =
    "lat,lon,value\n"
    "10,-1.5,0.1\n"
    "10,-0.5,\n"
    "10,0.5,0.2\n"
    "9,-1.5,0.3\n"
    "9,-0.5,0.4\n"
    "9,0.5,0.5\n";

TEST(CsvDump, LatitudeLongitudeAndShortestValuePerPoint) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  write_file(grib, concat({small_grid().bytes(), small_grid().bytes()}));
  const std::string dump = dir.file("dump");
  auto text = [&] {
    const Octets o = read_file(dump);
    return std::string(o.begin(), o.end());
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;
  };
  const std::string body = small_csv.substr(std::string("lat,lon,value\n").size());
  const Case cases[] = {
      {"-d", {"-d", "2", "-csv"}, "", small_csv},
      {"-nh", {"-p", "0", "-csv", "-nh"}, "", body},
      {"-i twice", {"-i", "-csv"}, "1:0\n1:0\n", small_csv + small_csv},
      {"-j 3", {"-i", "-csv", "-j", "3"}, "1:0\n1:0\n1:0\n", small_csv + small_csv + small_csv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {grib, "-o", dump};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args, c.input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(text(), c.expected);
  }
  const ProgramResult r = run_dovix({grib, "-d", "1", "-csv", "-append", "-o", dump});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(text(), small_csv + small_csv + small_csv + small_csv);
}

TEST(CsvDump, AGridWithoutCoordinatesEndsTheRunAndKeepsWhatWasWritten) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  const std::string dump = dir.file("dump");
  GribRecord bad_dx;
  bad_dx.gds = polar_stereographic_gds(3, 2, 60000, 0, 0, 0, 1000, false);
  bad_dx.bds = make_bds({1, 2, 3, 4, 5, 6}, {.bits_per_value = 8});
  GribRecord no_gds = small_grid();
  no_gds.gds.reset();
  no_gds.bms.reset();
  no_gds.bds = make_bds({1, 2, 3, 4, 5, 6}, {.bits_per_value = 8});
  GribRecord beyond_pole = small_grid();
  put_signed24(*beyond_pole.gds, 11, 95000);
  // Rows from 10N by Dj 60: 50S, then 110S (the last says 90S).
  GribRecord past_pole = bad_dx;
  past_pole.gds = latlon_gds(3, 2, 10000, 0, -90000, 2000, 1000, 60000);
  put_u16(*past_pole.gds, 9, 4);
  past_pole.bds = make_bds(std::vector<std::uint64_t>(12, 1), {.bits_per_value = 8});
  GribRecord no_n = small_grid();
  no_n.gds = gaussian_gds(3, 2, 0);
  GribRecord secant = bad_dx;
  put_u8(*secant.gds, 6, 3);
  put_u24(*secant.gds, 21, 5000);
  secant.gds->resize(42);
  put_u24(*secant.gds, 1, 42);
  put_signed24(*secant.gds, 29, 30000);
  put_signed24(*secant.gds, 32, -30000);
  // A PL list of 4 + 4 points for the 6 values.
  GribRecord long_rows = bad_dx;
  long_rows.gds = quasi_regular_gds(latlon_gds(0, 0, 10000, 0, 9000, 3000), {4, 4});
  GribRecord empty_rows = bad_dx;
  empty_rows.gds = latlon_gds(3, 0);
  struct Case {
    const char* name;
    GribRecord second;
    std::string message;
  };
  const Case cases[] = {
      {"spherical harmonics", harmonics(), "record 2: no coordinates for spherical harmonics\n"},
      {"no GDS", no_gds, "record 2: no coordinates for a record without a GDS\n"},
      {"Dx 0", bad_dx, "record 2: bad grid description: Dx or Dy is 0\n"},
      {"La1 beyond 90", beyond_pole, "record 2: bad grid description: La1 is beyond 90 degrees\n"},
      {"rows past a pole", past_pole,
       "record 2: bad grid description: the rows run past the pole\n"},
      {"Gaussian N 0", no_n, "record 2: bad grid description: the Gaussian N is 0\n"},
      {"Latin1 = -Latin2", secant, "record 2: bad grid description: Latin1 = -Latin2\n"},
      {"PL list past the values", long_rows,
       "grib header at record 2: two values of nxny 6 8\n   LEN 17 DataStart 11 UnusedBits 0 "
       "#Bits 8\nrecord 2: bad grid description: the PL list holds 8 points for 6 values\n"},
      // The grid check reports first, as in every run.
      {"ny 0", empty_rows,
       "grib header at record 2: two values of nxny 6 0\n   LEN 17 DataStart 11 UnusedBits 0 "
       "#Bits 8\nrecord 2: bad grid description: nx or ny is 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(grib, concat({small_grid().bytes(), c.second.bytes()}));
    for (const char* threads : {"1", "4"}) {
      const ProgramResult r = run_dovix({grib, "-i", "-csv", "-o", dump, "-j", threads},
                                        "1:0\n2:" + std::to_string(small_grid().bytes().size()));
      EXPECT_EQ(r.status, 8);
      EXPECT_EQ(r.err, c.message);
      // The first record's line and block; nothing of the second.
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
      const Octets o = read_file(dump);
      EXPECT_EQ(std::string(o.begin(), o.end()), small_csv);
      const ProgramResult at = run_dovix({grib, "-at", "10,0", "-j", threads});
      EXPECT_EQ(at.status, 8);
      EXPECT_EQ(at.err, c.message);
      EXPECT_EQ(std::count(at.out.begin(), at.out.end(), '\n'), 1);
    }
  }
}

TEST(ValueAtPlace, EachInventoryLineGetsTheNearestPointsValue) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  write_file(grib, concat({small_grid().bytes(), small_grid().bytes()}));
  for (const char* listing : {"", "-s"}) {
    std::vector<std::string> plain = {grib};
    if (*listing) plain.push_back(listing);
    const ProgramResult without = run_dovix(plain);
    ASSERT_EQ(without.status, 0);
    std::vector<std::string> with = plain;
    // The nearest of (10, -0.5) is itself, missing; of (9.6, 0.9) the point 10N 0.5E;
    // 359.2E is 0.8W, nearest to 0.5W at 9N.
    for (const char* at : {"10,-0.5", "9.6,0.9", "9.2,359.2"}) {
      with.push_back("-at");
      with.push_back(at);
    }
    const ProgramResult r = run_dovix(with);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string suffix =
        ":lat=10:lon=-0.5:val=missing:lat=10:lon=0.5:val=0.2:lat=9:lon=-0.5:val=0.4";
    std::string expected;
    std::size_t from = 0;
    for (std::size_t end; (end = without.out.find('\n', from)) != std::string::npos;
         from = end + 1) {
      expected += without.out.substr(from, end - from) + suffix + "\n";
    }
    EXPECT_EQ(r.out, expected);
    // The places of a file, one a line, are the places given one by one.
    write_file(
        dir.file("places.txt"),
        Octets{'1', '0', ',', '-', '0',  '.',  '5', '\n', '#', ' ', 'x', '\n', '\n', '9', '.', '6',
               ',', '0', '.', '9', '\r', '\n', '9', '.',  '2', ',', '3', '5',  '9',  '.', '2'});
    std::vector<std::string> from_file = plain;
    from_file.push_back("-at");
    std::string at_file = dir.file("places.txt");
    at_file.insert(0, 1, '@');
    from_file.push_back(at_file);
    EXPECT_EQ(run_dovix(from_file).out, expected);
    // Under -i and threads the same lines.
    const ProgramResult listed = run_dovix({grib, "-i", "-o", dir.file("dump"), "-j", "2", "-at",
                                            "10,-0.5", "-at", "9.6,0.9", "-at", "9.2,359.2"},
                                           without.out);
    if (!*listing) {
      EXPECT_EQ(listed.out, expected);
    }
  }
}

// A place off a regional grid's area gets val=outside beside the nearest point, not that
// point's value: London is 4,600 km from the small grid at 10N.
TEST(ValueAtPlace, APlaceOffTheGridIsOutside) {
  TempDir dir;
  write_file(dir.file("f.grb"), small_grid().bytes());
  const ProgramResult r =
      run_dovix({dir.file("f.grb"), "-s", "-at", "51.5,-0.1", "-at", "9.4,0.9", "-at", "8.4,0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.find(":lat=")),
            ":lat=10:lon=-0.5:val=outside:lat=9:lon=0.5:val=0.5:lat=9:lon=-0.5:val=outside\n");
}

TEST(ValueAtPlace, BadArgumentsAreNamed) {
  const std::string grib = "f.grb";  // never opened: the command line is refused first
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"-at", "91,0"}, "-at 91,0: the latitude is outside [-90, 90]\n"},
      {{"-at", "-90.5,10"}, "-at -90.5,10: the latitude is outside [-90, 90]\n"},
      {{"-at", "5"}, "-at 5: not LAT,LON in decimal degrees\n"},
      {{"-at", "5,x"}, "-at 5,x: not LAT,LON in decimal degrees\n"},
      {{"-at", "5, 3"}, "-at 5, 3: not LAT,LON in decimal degrees\n"},
      {{"-at", "nan,3"}, "-at nan,3: not LAT,LON in decimal degrees\n"},
      {{"-at", "1,2", "-v"}, "-at 1,2: needs the regular or the short inventory\n"},
      {{"-V", "-at", "1,2"}, "-at 1,2: needs the regular or the short inventory\n"},
      {{"-mv", "-at", "1,2"}, "-at 1,2: needs the regular or the short inventory\n"},
      {{"-at", "1,2", "-ppos"}, "-at 1,2: needs the regular or the short inventory\n"},
      {{"-ppos", "-s", "-at", "1,2"}, "-at 1,2: needs the regular or the short inventory\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {grib};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.status, 8) << c.message;
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  // A file of places: each line, or the file, named where it fails.
  TempDir places;
  // (Not "@" + path: GCC 12 warns of a false overlap there.)
  auto at = [&](const char* name) {
    std::string argument = places.file(name);
    argument.insert(0, 1, '@');
    return argument;
  };
  write_file(places.file("bad"), Octets{'1', ',', '2', '\n', '9', '1', ',', '0', '\n'});
  write_file(places.file("none"), Octets{'#', '\n', '\n'});
  const Case from_files[] = {
      {{"-at", at("bad")},
       "-at " + at("bad") +
           ": line 2: \"91,0\" is not LAT,LON in decimal degrees with LAT in [-90, 90]\n"},
      {{"-at", at("none")}, "-at " + at("none") + ": no place in the file\n"},
      {{"-at", at("absent")},
       "-at " + at("absent") + ": cannot open " + places.file("absent") + "\n"},
  };
  for (const Case& c : from_files) {
    std::vector<std::string> args = {grib};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args);
    EXPECT_EQ(r.status, 8) << c.message;
    EXPECT_EQ(r.err, c.message);
  }
  // At the poles and across the date line all is well.
  TempDir dir;
  write_file(dir.file("g.grb"), small_grid().bytes());
  EXPECT_EQ(run_dovix({dir.file("g.grb"), "-at", "-90,-180", "-at", "90,540"}).status, 0);
}

}  // namespace
}  // namespace dovix::test
