// -netcdf as a whole run: the values in the file are the IEEE dump's, and every failure
// ends with status 8 and leaves neither the target nor a temporary file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

#ifdef DOVIX_HAVE_NETCDF
#include <netcdf.h>
#endif

namespace dovix::test {
namespace {

// A 4 x 3 field of parameter `parameter` (11: temperature, "t" in table 2) at `level` hPa, valid
// `hour` hours after the reference time, values 0..11 scaled by `scale`.
GribRecord field(int parameter, int level, int hour, int scale) {
  GribRecord r;
  put_u8(r.pds, 9, static_cast<unsigned>(parameter));
  put_u8(r.pds, 10, 100);
  put_u16(r.pds, 11, static_cast<unsigned>(level));
  put_u8(r.pds, 19, static_cast<unsigned>(hour));
  r.gds = latlon_gds(4, 3, 60000, 0, 0, 90000, 30000, 30000);
  std::vector<std::uint64_t> v;
  for (std::uint64_t i = 0; i < 12; ++i) v.push_back(i * static_cast<std::uint64_t>(scale));
  r.bds = make_bds(v, BdsFields{});
  return r;
}

#ifdef DOVIX_HAVE_NETCDF
// The float32 values of variable `name` in `path`, in file order.
std::vector<float> read_variable(const std::string& path, const char* name) {
  int nc = 0, var = 0, dims = 0;
  EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &nc), NC_NOERR);
  EXPECT_EQ(nc_inq_varid(nc, name, &var), NC_NOERR);
  EXPECT_EQ(nc_inq_varndims(nc, var, &dims), NC_NOERR);
  std::vector<int> ids(static_cast<std::size_t>(dims));
  nc_inq_vardimid(nc, var, ids.data());
  std::size_t total = 1;
  for (const int d : ids) {
    std::size_t n = 0;
    nc_inq_dimlen(nc, d, &n);
    total *= n;
  }
  std::vector<float> values(total);
  EXPECT_EQ(nc_get_var_float(nc, var, values.data()), NC_NOERR);
  nc_close(nc);
  return values;
}

// The singles of an IEEE dump without length words, host order.
std::vector<float> ieee_values(const std::string& path) {
  const Octets octets = read_file(path);
  std::vector<float> values;
  for (std::size_t i = 0; i + 4 <= octets.size(); i += 4) {
    const std::uint32_t word = std::uint32_t{octets[i]} << 24 | std::uint32_t{octets[i + 1]} << 16 |
                               std::uint32_t{octets[i + 2]} << 8 | octets[i + 3];
    float f;
    std::memcpy(&f, &word, 4);
    values.push_back(f);
  }
  return values;
}

TEST(NetcdfOutput, ValuesAreTheIeeeDumpsInTheirCells) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  // Records out of order: (level 850, +6 h), (500, 0), (850, 0); cell (500, +6 h) empty.
  GribRecord missing = field(11, 500, 0, 3);
  missing.bms =
      make_bms({true, false, true, true, true, true, true, true, true, true, true, false});
  missing.bds = make_bds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, BdsFields{});
  write_file(grib,
             concat({field(11, 850, 6, 1).bytes(), missing.bytes(), field(11, 850, 0, 2).bytes()}));
  // Whole chunks written straight from the fields, and through the library's filters.
  const std::vector<std::vector<std::string>> runs = {
      {"-j", "1"}, {"-j", "3"}, {"-j", "3", "-deflate", "1", "-shuffle"}};
  for (const std::vector<std::string>& options : runs) {
    SCOPED_TRACE(options.back());
    std::vector<std::string> args = {grib, "-netcdf", "-o", dir.file("f.nc"), "-s"};
    args.insert(args.end(), options.begin(), options.end());
    const ProgramResult run = run_dovix(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3);  // the short inventory
    const std::vector<float> nc = read_variable(dir.file("f.nc"), "t");
    ASSERT_EQ(nc.size(), 2u * 2u * 12u);  // (time, isobaricInhPa, latitude, longitude)
    // time 0: level 500 = record 2, level 850 = record 3; time 6 h: 500 empty, 850 record 1.
    const std::vector<int> record_of_cell = {2, 3, 0, 1};
    for (std::size_t cell = 0; cell < 4; ++cell) {
      std::vector<float> expected(12, 9.999e20f);
      if (record_of_cell[cell] != 0) {
        ASSERT_EQ(run_dovix({grib, "-d", std::to_string(record_of_cell[cell]), "-ieee", "-nh", "-o",
                             dir.file("v.ieee")})
                      .status,
                  0);
        expected = ieee_values(dir.file("v.ieee"));
      }
      const std::vector<float> got(nc.begin() + static_cast<long>(cell * 12),
                                   nc.begin() + static_cast<long>(cell * 12 + 12));
      EXPECT_EQ(got, expected) << "cell " << cell;
    }
  }
  // Only the target is left.
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"f.grb", "f.nc", "v.ieee"}));
}
// An analysis (time range 0) and an initialized analysis (1) of one time and level: two
// variables, each with its time range as GRIB_timeRangeIndicator and its record's values.
TEST(NetcdfOutput, RecordsOfOneCellGoToVariablesOfTheirOwn) {
  TempDir dir;
  GribRecord initialized = field(11, 500, 0, 2);
  put_u8(initialized.pds, 21, 1);
  write_file(dir.file("f.grb"), concat({field(11, 500, 0, 1).bytes(), initialized.bytes()}));
  const ProgramResult run = run_dovix({dir.file("f.grb"), "-netcdf", "-o", dir.file("f.nc")});
  ASSERT_EQ(run.status, 0) << run.err;
  int nc = 0;
  ASSERT_EQ(nc_open(dir.file("f.nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
  for (const auto& [name, indicator] : {std::pair{"t", 0}, std::pair{"t_1", 1}}) {
    SCOPED_TRACE(name);
    int var = 0, value = -1;
    nc_type type = NC_NAT;
    ASSERT_EQ(nc_inq_varid(nc, name, &var), NC_NOERR);
    EXPECT_EQ(nc_inq_atttype(nc, var, "GRIB_timeRangeIndicator", &type), NC_NOERR);
    EXPECT_EQ(type, NC_INT);
    EXPECT_EQ(nc_get_att_int(nc, var, "GRIB_timeRangeIndicator", &value), NC_NOERR);
    EXPECT_EQ(value, indicator);
  }
  nc_close(nc);
  for (const auto& [name, record] : {std::pair{"t", "1"}, std::pair{"t_1", "2"}}) {
    ASSERT_EQ(run_dovix({dir.file("f.grb"), "-d", record, "-ieee", "-nh", "-o", dir.file("v.ieee")})
                  .status,
              0);
    EXPECT_EQ(read_variable(dir.file("f.nc"), name), ieee_values(dir.file("v.ieee"))) << name;
  }
}

// The GDS of `record` made rotated (type 10, the south pole at (`pole_lat`, 10E)), followed
// by `pv` vertical coordinates, as a model-level record carries them after octet 42.
void rotate_with_pv(GribRecord& record, int pole_lat, const std::vector<double>& pv) {
  Octets& g = *record.gds;
  put_u8(g, 6, 10);
  g.resize(42);
  put_signed24(g, 33, pole_lat);
  put_signed24(g, 36, 10000);
  put_u8(g, 4, static_cast<unsigned>(pv.size()));
  put_u8(g, 5, pv.empty() ? 255 : 43);
  for (const double v : pv) {
    const auto ibm = ibm_octets(v);
    g.insert(g.end(), ibm.begin(), ibm.end());
  }
}

// Records of one grid whose GDSs differ in their vertical coordinates alone share the
// grid's dimensions, coordinates and crs; a grid of another pole has its own.
TEST(NetcdfOutput, VerticalCoordinatesDoNotSplitAGrid) {
  TempDir dir;
  GribRecord t = field(11, 500, 0, 1);
  rotate_with_pv(t, -40000, {0.0, 2000.0, 0.5, 1.0});
  GribRecord pres = field(1, 500, 0, 2);
  rotate_with_pv(pres, -40000, {});
  GribRecord r = field(52, 500, 0, 3);
  rotate_with_pv(r, -40000, {1.0, 0.25});
  GribRecord other = field(33, 500, 0, 4);
  rotate_with_pv(other, -30000, {1.0, 0.25});
  write_file(dir.file("f.grb"), concat({t.bytes(), pres.bytes(), r.bytes(), other.bytes()}));
  const ProgramResult run = run_dovix({dir.file("f.grb"), "-netcdf", "-o", dir.file("f.nc")});
  ASSERT_EQ(run.status, 0) << run.err;
  int nc = 0;
  ASSERT_EQ(nc_open(dir.file("f.nc").c_str(), NC_NOWRITE, &nc), NC_NOERR);
  // The grid dimensions (the last two) and the grid_mapping of each variable.
  auto grid_of = [&](const char* name) {
    int var = 0, dims = 0;
    EXPECT_EQ(nc_inq_varid(nc, name, &var), NC_NOERR) << name;
    nc_inq_varndims(nc, var, &dims);
    std::vector<int> ids(static_cast<std::size_t>(std::max(dims, 2)));
    nc_inq_vardimid(nc, var, ids.data());
    char mapping[NC_MAX_NAME + 1] = {};
    EXPECT_EQ(nc_get_att_text(nc, var, "grid_mapping", mapping), NC_NOERR) << name;
    return std::tuple{ids[ids.size() - 2], ids.back(), std::string(mapping)};
  };
  const auto shared = grid_of("t");
  EXPECT_EQ(std::get<2>(shared), "crs");
  EXPECT_EQ(grid_of("pres"), shared);
  EXPECT_EQ(grid_of("r"), shared);
  const auto own = grid_of("u");
  EXPECT_NE(std::get<0>(own), std::get<0>(shared));
  EXPECT_NE(std::get<1>(own), std::get<1>(shared));
  EXPECT_EQ(std::get<2>(own), "crs_1");
  nc_close(nc);
  for (const auto& [name, record] :
       {std::pair{"t", "1"}, std::pair{"pres", "2"}, std::pair{"r", "3"}, std::pair{"u", "4"}}) {
    ASSERT_EQ(run_dovix({dir.file("f.grb"), "-d", record, "-ieee", "-nh", "-o", dir.file("v.ieee")})
                  .status,
              0);
    EXPECT_EQ(read_variable(dir.file("f.nc"), name), ieee_values(dir.file("v.ieee"))) << name;
  }
}

// A global 10-degree grid from Lo1 0 whose Lo2 is coded -10: by the GRIB rule its columns
// run eastwards, 0 to 350, and xarray finds the nearest column of 352 (the last, value 71
// in row 1) in the monotonic coordinate (it refuses a coordinate that is not monotonic).
TEST(NetcdfOutput, LongitudesRunAlongTheScanWhereLo2IsCodedATurnAway) {
  TempDir dir;
  if (run_shell("/usr/bin/python3 -c 'import xarray, netCDF4'").status != 0) {
    DOVIX_PEER_MISSING("xarray and netCDF4 of /usr/bin/python3 are missing");
  }
  struct Case {
    const char* name;
    int lon1, lon2, scan;
    const char* lon_seen;  // the column nearest 352 (-352 westwards), and its value
  };
  const Case cases[] = {
      {"eastwards", 0, -10000, 0, "350.0 71.0"},
      // Westwards from Lo1 0 by 10 with Lo2 coded 10: 0, -10, ..., -350; -352 is nearest
      // the last column.
      {"westwards", 0, 10000, 0x80, "-350.0 71.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GribRecord r = field(11, 500, 0, 1);
    r.gds = latlon_gds(36, 3, 10000, c.lon1, -10000, c.lon2, 10000, 10000, c.scan);
    std::vector<std::uint64_t> v;
    for (std::uint64_t i = 0; i < 108; ++i) v.push_back(i);
    r.bds = make_bds(v, BdsFields{});
    write_file(dir.file("f.grb"), r.bytes());
    const ProgramResult run = run_dovix({dir.file("f.grb"), "-netcdf", "-o", dir.file("f.nc")});
    ASSERT_EQ(run.status, 0) << run.err;
    const ProgramResult peer = run_shell(
        "/usr/bin/python3 -c '\n"
        "import sys, numpy, xarray\n"
        "ds = xarray.open_dataset(sys.argv[1])\n"
        "step = numpy.diff(ds.longitude.values)\n"
        "assert (step == step[0]).all(), ds.longitude.values\n"
        "p = ds.t.sel(latitude=0, longitude=float(sys.argv[2]), method=\"nearest\")\n"
        "print(float(p.longitude), float(p))\n"
        "' f.nc " +
            std::string(c.scan ? "-352" : "352"),
        dir.path());
    EXPECT_EQ(peer.status, 0) << peer.err;
    EXPECT_EQ(peer.out, std::string(c.lon_seen) + "\n");
  }
}

// A GRIB edition 2 message between the records: the file of the GRIB1 records is whole and
// stays, and the run ends as every other one, with the line about the message and status 8.
TEST(NetcdfOutput, Edition2MessagesAreReportedAfterTheFile) {
  TempDir dir;
  const Octets first = field(11, 500, 0, 1).bytes();
  const Octets second = field(11, 850, 0, 2).bytes();
  write_file(dir.file("mixed.grb"), concat({first, edition2_message(300), second}));
  write_file(dir.file("plain.grb"), concat({first, second}));
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    const ProgramResult run =
        run_dovix({dir.file("mixed.grb"), "-netcdf", "-o", dir.file("f.nc"), "-s", "-j", threads});
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(run.err, "skipped 1 GRIB edition 2 message(s), the first at byte " +
                           std::to_string(first.size()) + ": dovix reads edition 1 only\n");
    EXPECT_EQ(run.out, run_dovix({dir.file("mixed.grb"), "-s"}).out);
    // Levels 500 and 850 of one variable: the IEEE dumps of the two records, in that order.
    std::vector<float> expected;
    for (const char* record : {"1", "2"}) {
      ASSERT_EQ(
          run_dovix({dir.file("plain.grb"), "-d", record, "-ieee", "-nh", "-o", dir.file("v.ieee")})
              .status,
          0);
      const std::vector<float> values = ieee_values(dir.file("v.ieee"));
      expected.insert(expected.end(), values.begin(), values.end());
    }
    EXPECT_EQ(read_variable(dir.file("f.nc"), "t"), expected);
    EXPECT_EQ(files_in(dir.path()),
              (std::vector<std::string>{"f.nc", "mixed.grb", "plain.grb", "v.ieee"}));
  }
}

// -names names the parameter of a local table as the other listings do: the C3S record of
// ECMWF's table 128 is 2t, not the VDDSF of its centre's fixed table.
TEST(NetcdfOutput, NamesAppliesToTheListing) {
  TempDir dir;
  GribRecord c3s = field(167, 0, 0, 1);
  put_u8(c3s.pds, 4, 128);
  put_u8(c3s.pds, 5, 74);
  put_u8(c3s.pds, 10, 1);
  put_u8(c3s.pds, 26, 98);
  write_file(dir.file("f.grb"), concat({c3s.bytes(), field(11, 500, 0, 1).bytes()}));
  for (const std::vector<std::string>& mode :
       {std::vector<std::string>{}, std::vector<std::string>{"-s"}}) {
    SCOPED_TRACE(mode.empty() ? "regular" : "short");
    std::vector<std::string> listing = {dir.file("f.grb"), "-names"};
    listing.insert(listing.end(), mode.begin(), mode.end());
    std::vector<std::string> netcdf = listing;
    netcdf.insert(netcdf.end(), {"-netcdf", "-o", dir.file("f.nc")});
    const ProgramResult run = run_dovix(netcdf);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(":2t:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("VDDSF"), std::string::npos) << run.out;
    EXPECT_EQ(run.out, run_dovix(listing).out);
  }
}
#endif

#ifdef DOVIX_HAVE_NETCDF
// A target that exists is replaced in one step: the folder holds the new file alone, with
// its values, and a reader that had the old file open goes on reading the old octets.
TEST(NetcdfOutput, AnExistingTargetIsReplacedWhole) {
  TempDir dir;
  write_file(dir.file("f.grb"), field(11, 500, 0, 3).bytes());
  const Octets old_octets(5000, 'o');
  write_file(dir.file("f.nc"), old_octets);
  std::FILE* reader = std::fopen(dir.file("f.nc").c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  const ProgramResult r = run_dovix({"f.grb", "-netcdf", "-o", "f.nc"}, "", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"f.grb", "f.nc"}));
  std::vector<float> expected;
  for (int i = 0; i < 12; ++i) expected.push_back(static_cast<float>(3 * i));
  EXPECT_EQ(read_variable(dir.file("f.nc"), "t"), expected);
  Octets still(old_octets.size());
  EXPECT_EQ(std::fread(still.data(), 1, still.size(), reader), still.size());
  EXPECT_TRUE(still == old_octets);
  std::fclose(reader);
}
#endif

TEST(NetcdfOutput, FailuresLeaveNoFile) {
  TempDir dir;
  const std::string grib = dir.file("f.grb");
  GribRecord refused = field(11, 500, 0, 1);
  refused.bds[3] = static_cast<std::uint8_t>(refused.bds[3] | 0x40);  // second order, no flags
  GribRecord harmonics = field(11, 500, 0, 1);
  harmonics.gds->at(5) = 50;
  write_file(dir.file("dup.grb"),
             concat({field(11, 500, 0, 1).bytes(), field(11, 500, 0, 2).bytes()}));
  write_file(dir.file("refused.grb"), concat({field(11, 850, 0, 1).bytes(), refused.bytes()}));
  write_file(dir.file("sh.grb"), harmonics.bytes());
  // 2 x 6 points, rows from 60N by Dj 65: 5S, 70S, 135S, ..., the last said to be 90S.
  GribRecord past_pole = field(11, 500, 0, 1);
  put_u16(*past_pole.gds, 7, 2);
  put_u16(*past_pole.gds, 9, 6);
  put_signed24(*past_pole.gds, 18, -90000);
  put_u16(*past_pole.gds, 26, 65000);
  write_file(dir.file("pole.grb"), past_pole.bytes());
  write_file(grib, field(11, 500, 0, 1).bytes());
  write_file(dir.file("not_a_folder"), {});
  write_file(dir.file("text"), Octets(200, 'x'));
  write_file(dir.file("empty"), {});
  write_file(dir.file("f.grb.gz"), concat({{0x1f, 0x8b, 0x08, 0x00}, junk(100)}));
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"two records of one cell",
       {dir.file("dup.grb"), "-netcdf", "-o", dir.file("o.nc")},
       "records that do not share one netCDF layout: record 1 and record 2 fill the same cell"},
      {"a refused packing",
       {dir.file("refused.grb"), "-netcdf", "-o", dir.file("o.nc")},
       "record 2: values not decoded:"},
      {"a grid without coordinates",
       {dir.file("sh.grb"), "-netcdf", "-o", dir.file("o.nc")},
       "record 1: no coordinates for"},
      {"rows past a pole",
       {dir.file("pole.grb"), "-netcdf", "-o", dir.file("o.nc")},
       "record 1: bad grid description: the rows run past the pole"},
      {"-append",
       {grib, "-netcdf", "-append", "-o", dir.file("o.nc")},
       "-append cannot add to a netCDF file"},
      {"a device",
       {grib, "-netcdf", "-o", "/dev/full"},
       "cannot write netCDF file /dev/full: not a regular file"},
      {"a folder that does not exist",
       {grib, "-netcdf", "-o", dir.file("no/o.nc")},
       "cannot write netCDF file " + dir.file("no/o.nc") + ": No such file or directory"},
      {"a file taken for a folder",
       {grib, "-netcdf", "-o", dir.file("not_a_folder/o.nc")},
       "cannot write netCDF file " + dir.file("not_a_folder/o.nc") + ": Not a directory"},
      {"standard output",
       {grib, "-netcdf", "-o", "-"},
       "cannot write netCDF file -: standard output cannot hold a netCDF file"},
      {"a deflate level out of range",
       {grib, "-netcdf", "-deflate", "10"},
       "-deflate takes a level from 1 to 9: 10"},
      {"a deflate level that is no decimal digits alone",
       {grib, "-netcdf", "-deflate", "5x"},
       "-deflate takes a level from 1 to 9: 5x"},
      {"a deflate level in another notation",
       {grib, "-netcdf", "-deflate", "1e0"},
       "-deflate takes a level from 1 to 9: 1e0"},
      // Input without records ends as in every run, before a file is made.
      {"text",
       {dir.file("text"), "-netcdf", "-o", dir.file("o.nc")},
       "no GRIB edition 1 record found\n  it begins with text\n"},
      {"an empty file",
       {dir.file("empty"), "-netcdf", "-o", dir.file("o.nc")},
       "no GRIB edition 1 record found\n  it is empty\n"},
      {"a gzip file",
       {dir.file("f.grb.gz"), "-netcdf", "-o", dir.file("o.nc")},
       "no GRIB edition 1 record found\n  it is compressed: read it with \"zcat " +
           dir.file("f.grb.gz") + " | dovix - ...\"\n"},
      {"-at, which the header-only listing cannot give",
       {grib, "-netcdf", "-at", "10,20", "-o", dir.file("o.nc")},
       "-at 10,20: cannot go with -netcdf, whose listing reads the headers alone\n"},
  };
  const std::vector<std::string> before = files_in(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramResult run = run_dovix(c.args, "", dir.path());
    EXPECT_EQ(run.status, 8);
#ifdef DOVIX_HAVE_NETCDF
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
#else
    EXPECT_FALSE(run.err.empty());
#endif
    EXPECT_EQ(files_in(dir.path()), before);
  }
  // -ppos lists the positions and writes no file, with a selection too.
  const ProgramResult positions =
      run_dovix({grib, "-netcdf", "-ppos", "-d", "1", "-o", "o.nc"}, "", dir.path());
  EXPECT_EQ(positions.status, 0);
  EXPECT_EQ(positions.out, "0\n");
  EXPECT_EQ(files_in(dir.path()), before);
  // A pipe cannot be read twice.
  const ProgramResult piped =
      run_shell("cat " + grib + " | " DOVIX_BINARY " - -netcdf -o " + dir.file("o.nc"));
  EXPECT_EQ(piped.status, 8);
  EXPECT_EQ(files_in(dir.path()), before);
}

}  // namespace
}  // namespace dovix::test
