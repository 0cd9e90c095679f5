// The library's archives and records: the records a scan finds, their keys, values and
// coordinates against ecCodes, many records decoded by threads, and every failure an
// Error with the program's message and status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dovix/dovix.h"
#include "support/eccodes_points.h"
#include "support/grib_builder.h"
#include "support/run_program.h"
#include "support/shared_data.h"

namespace dovix::test {
namespace {

// A 3 x 2 lat/lon record of values X / 10 (D = 1) under a bitmap whose second point is
// missing; `last` is its final value X.
GribRecord small_record(unsigned last) {
  GribRecord r;
  put_signed16(r.pds, 27, 1);
  // Latitudes 10000 to 9000 by 1000 make 2 rows, and longitudes -1500 to 500 by 1000 make 3
  // columns.
  r.gds = latlon_gds(3, 2, 10000, -1500, 9000, 500, 1000, 1000, 0);
  r.bms = make_bms({true, false, true, true, true, true});
  // Five packed values for six points: the point that the bitmap marks missing has no value in the
  // data section.
  r.bds = make_bds({1, 2, 3, 4, last}, {.bits_per_value = 8});
  return r;
}

// One sequence of octets is read by three routes, a file, memory and a pipe, and each must give
// the same records, offsets and values.
TEST(Archive, TheRecordsOfTheSearchFromFilesBytesAndStreams) {
  TempDir dir;
  const Octets first = small_record(5).bytes();
  const Octets second = small_record(6).bytes();
  const Octets third = large_record(true).bytes();  // past the reader's block of 64 KiB
  // Junk and an edition 2 message lie between the records, so the search must skip both and still
  // count the octets they take up.
  const Octets file = concat({junk(100), first, junk(50), second, edition2_message(40), third});
  write_file(dir.file("f.grb"), file);
  const auto a = static_cast<std::int64_t>(first.size());
  const auto b = static_cast<std::int64_t>(second.size());
  // The first record follows 100 octets of junk. The second follows it and 50 more, at 100 + a +
  // 50 = 150 + a. The third comes after the second and the 40 octets of the edition 2 message, at
  // 150 + a + b + 40.
  const std::vector<RecordEntry> expected = {
      {1, 100, a}, {2, 150 + a, b}, {3, 150 + a + b + 40, static_cast<std::int64_t>(third.size())}};

  // A pipe cannot be rewound, so this route works only if the reader takes the input in a single
  // forward pass.
  std::FILE* pipe = popen(("cat '" + dir.file("f.grb") + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  const Archive from_stream = Archive::read(pipe, "pipe");
  // The pipe is closed before the archive is examined, so the archive must hold the octets itself
  // by now.
  pclose(pipe);
  for (const Archive& archive :
       {Archive::open(dir.file("f.grb")), Archive::from_bytes(file), from_stream}) {
    SCOPED_TRACE(archive.name());
    ASSERT_EQ(archive.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(archive.entries()[i].number, expected[i].number);
      EXPECT_EQ(archive.entries()[i].offset, expected[i].offset);
      EXPECT_EQ(archive.entries()[i].length, expected[i].length);
      // Reading the octets as well checks that each record can be fetched, including the third,
      // which is longer than one block.
      EXPECT_EQ(archive.record(i).octets().size(), static_cast<std::size_t>(expected[i].length));
    }
    EXPECT_EQ(archive.search().edition2_messages, 1);
    // The edition 2 message starts right after the second record. It is counted but takes no
    // record number: the third entry is still number 3.
    EXPECT_EQ(archive.search().first_edition2, 150 + a + b);
    // 0.1 .. 0.5 by the rule R + X * 2^E over 10^D, the bitmap's missing point NaN.
    const std::vector<float> v = archive.record(1).values();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], 0.1f);
    EXPECT_TRUE(std::isnan(v[1]));
    // Index 1 is the record built with a last value of 6, hence 6 / 10. It takes the sixth place
    // because the missing point keeps its own.
    EXPECT_EQ(v[5], 0.6f);
    const GridShape shape = archive.record(1).shape();
    EXPECT_EQ(shape.points, 6);
    EXPECT_EQ(shape.ni, 3);
    EXPECT_EQ(shape.nj, 2);
    EXPECT_FALSE(shape.column_major);
    // The GDS of 32 octets, the same for the two small records.
    // The octets are the Record's: held while it (or a copy) lives.
    const Record record_2 = archive.record(1);
    const Record record_1 = archive.record(0);
    const auto gds = record_2.grid_description();
    ASSERT_EQ(gds.size(), 32u);
    EXPECT_TRUE(std::equal(gds.begin(), gds.end(), record_1.grid_description().begin()));
    EXPECT_EQ(gds[5], 0);  // lat/lon
    EXPECT_NE(archive.record(2).grid_description().size(), 0u);
  }
  // What the search says of an input without records.
  write_file(dir.file("empty"), {});
  // An empty input opens without an Error and simply has no records; input_kind tells why.
  EXPECT_EQ(Archive::open(dir.file("empty")).size(), 0u);
  EXPECT_EQ(Archive::open(dir.file("empty")).search().input_kind, "empty");
  EXPECT_EQ(Archive::from_bytes({'C', 'D', 'F', 1}).search().input_kind, "a netCDF file");
}

// The value of `"name":` in a JSON object line, as written.
std::string json_value(const std::string& line, const std::string& name) {
  // With its quotes and colon the tag matches a whole key, so looking for "level" does not stop at
  // "level2".
  const std::string tag = "\"" + name + "\":";
  const std::size_t at = line.find(tag);
  if (at == std::string::npos) return "<absent>";
  std::size_t end = at + tag.size();
  if (line[end] == '"') {
    // A text runs to its closing quote, and both quotes stay in the result. Other values run to
    // the next comma or brace: from {"a":12,"b":"x"} the name a gives 12 and b gives "x" with its
    // quotes.
    end = line.find('"', end + 1) + 1;
  } else {
    end = line.find_first_of(",}", end);
  }
  return line.substr(at + tag.size(), end - at - tag.size());
}

// Real and generated records are checked against two references: the program's own -json lines for
// the keys, and ecCodes for values and coordinates.
TEST(ArchivePeer, KeysValuesAndCoordinatesOfRealRecords) {
  const std::filesystem::path data = shared_data_dir();
  if (!have_grib_get_data()) {
    DOVIX_PEER_MISSING("ecCodes' grib_get_data is not installed (Debian: libeccodes-tools)");
  }
  // One generated file is looked for as a sign that the shared data is there; the others are not
  // checked beforehand.
  if (!std::filesystem::exists(data / "generated" / "gg_reduced_n32.grb")) {
    DOVIX_PEER_MISSING("no shared data at " + data.string() + " (set DOVIX_SHARED_DIR)");
  }
  for (const char* name :
       {"generated/gg_reduced_n32.grb", "generated/bitmap_ocean_sst_2p5deg.grb",
        "generated/ll_scanning_modes.grb", "generated/polar_stereo_north_grid27.grb",
        "real/ecmwf_fields_with_missing_values.grib", "real/ecmwf_regular_gg_pl.grib"}) {
    SCOPED_TRACE(name);
    const std::string file = (data / name).string();
    const Archive archive = Archive::open(file);
    const std::vector<std::vector<PeerPoint>> peer = eccodes_points(file);
    // This must stop the test when it fails, because peer[i] is indexed by the archive's record
    // numbers below.
    ASSERT_EQ(archive.size(), peer.size());
    // The keys are those of the program's -json lines.
    const ProgramResult listing = run_dovix({file, "-json"});
    ASSERT_EQ(listing.status, 0);
    // The listing is walked alongside the archive, one line for each record, with line_start
    // moving past each newline.
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < archive.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i + 1));
      const Record record = archive.record(i);
      const std::size_t line_end = listing.out.find('\n', line_start);
      const std::string line = listing.out.substr(line_start, line_end - line_start);
      line_start = line_end + 1;
      EXPECT_EQ(record.json(), line);
      for (const KeyValue& key : record.keys()) {
        const std::string written = json_value(line, key.name);
        switch (key.type) {
          case KeyValue::Type::integer:
            EXPECT_EQ(written, std::to_string(key.integer)) << key.name;
            break;
          case KeyValue::Type::real:
            // The written text is parsed back and compared exactly, so the JSON must carry enough
            // digits to restore the same double.
            EXPECT_EQ(std::strtod(written.c_str(), nullptr), key.real) << key.name;
            break;
          case KeyValue::Type::text:
            EXPECT_EQ(written, "\"" + key.text + "\"") << key.name;
            break;
          case KeyValue::Type::missing:
            EXPECT_EQ(written, "null") << key.name;
            break;
        }
      }
      // Every value ecCodes' (NaN where it says missing), every point where it puts it.
      const std::vector<float> values = record.values();
      const Coordinates where = record.coordinates();
      const std::vector<PeerPoint>& points = peer[i];
      // The sizes are asserted before the loop, which uses one index for the values, the
      // coordinates and the peer's points.
      ASSERT_EQ(values.size(), points.size());
      ASSERT_EQ(where.latitudes.size(), points.size());
      // Wrong points are counted and only the first is described, so a grid that is off throughout
      // does not print a message for each point.
      std::size_t wrong = 0;
      for (std::size_t p = 0; p < points.size(); ++p) {
        // Present values must be equal exactly, while coordinates may differ by 1e-9 degrees. A
        // missing point needs isnan, since NaN compares unequal even to itself.
        const bool same_value =
            points[p].missing ? std::isnan(values[p]) : values[p] == points[p].value;
        if (!same_value || std::fabs(where.latitudes[p] - points[p].lat) > 1e-9 ||
            std::fabs(where.longitudes[p] - points[p].lon) > 1e-9) {
          if (wrong++ == 0) {
            ADD_FAILURE() << "point " << p << ": " << values[p] << " at " << where.latitudes[p]
                          << "," << where.longitudes[p] << "; ecCodes " << points[p].value << " at "
                          << points[p].lat << "," << points[p].lon;
          }
        }
      }
      EXPECT_EQ(wrong, 0u);
      // The nearest point to a place is the one of least great-circle distance.
      const PointValue at = record.value_at(45.3, 7.2);
      // The index is used as a subscript in the next checks, so a negative one has to end the test
      // here.
      ASSERT_GE(at.index, 0);
      EXPECT_EQ(at.latitude, where.latitudes[static_cast<std::size_t>(at.index)]);
      EXPECT_EQ(at.longitude, where.longitudes[static_cast<std::size_t>(at.index)]);
      EXPECT_TRUE(at.missing ? std::isnan(values[static_cast<std::size_t>(at.index)])
                             : at.value == values[static_cast<std::size_t>(at.index)]);
      // The angle between two places in radians, on a sphere of radius 1. Leaving out the earth's
      // radius does not change which point is nearest.
      auto haversine = [](double lat1, double lon1, double lat2, double lon2) {
        const double r = M_PI / 180;
        const double a =
            std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
            std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
        return 2 * std::asin(std::sqrt(a));
      };
      // No angle on a sphere exceeds pi, so 10 is larger than any distance and the first point
      // replaces it.
      double best = 10;
      for (std::size_t p = 0; p < points.size(); ++p) {
        best = std::min(best, haversine(45.3, 7.2, points[p].lat, points[p].lon));
      }
      // Distances are compared rather than indices, because several points may be equally near and
      // any of them is a right answer. The relative part allows for rounding; the 1e-15 still
      // leaves room when the best distance is 0.
      EXPECT_LE(haversine(45.3, 7.2, at.latitude, at.longitude), best * (1 + 1e-9) + 1e-15);
    }
  }
}

TEST(Archive, ManyRecordsByThreadsInTheirOrder) {
  const std::filesystem::path file = shared_data_dir() / "real" / "ecmwf_era5-levels-members.grib";
  if (!std::filesystem::exists(file)) {
    DOVIX_PEER_MISSING("no shared data at " + file.string() + " (set DOVIX_SHARED_DIR)");
  }
  const Archive archive = Archive::open(file.string());
  // Every record backwards and some twice: the order given, not the file's.
  std::vector<std::size_t> indices;
  // The test comes before the decrement, so an unsigned index can reach 0 without wrapping: a size
  // of 4 gives 3, 2, 1, 0.
  for (std::size_t i = archive.size(); i-- > 0;) indices.push_back(i);
  indices.push_back(3);
  // Decoding the records singly and joining them in the order of `indices` gives the layout that
  // the threaded call must reproduce.
  std::vector<float> expected;
  for (const std::size_t i : indices) {
    const std::vector<float> v = archive.record(i).values();
    expected.insert(expected.end(), v.begin(), v.end());
  }
  for (const int threads : {1, 4, 0}) {
    // Filled with -1 so that a place left unwritten shows up as a difference wherever the expected
    // value is something else.
    std::vector<float> out(expected.size(), -1);
    archive.values(indices, out, threads);
    // Two NaNs count as equal here; with plain == each missing point would fail the comparison.
    EXPECT_TRUE(
        std::equal(out.begin(), out.end(), expected.begin(),
                   [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }))
        << threads << " threads";
  }
  // One float too few for all the records: the call must refuse the room rather than write past
  // its end.
  std::vector<float> short_room(expected.size() - 1);
  EXPECT_THROW(archive.values(indices, short_room, 2), Error);
}

// The message and status of `call`'s Error, and its kind.
struct Caught {
  ErrorKind kind = ErrorKind::bad_argument;
  int status = 0;
  std::string message;
};
// Runs `call` and copies out what its Error says. An exception of another type is not caught here
// and goes on to the test framework.
template <class Call>
Caught caught(Call&& call) {
  try {
    call();
  } catch (const Error& e) {
    return {e.kind(), e.status(), e.what()};
  }
  // A call that throws nothing is recorded as a failure without leaving the function, which has to
  // return a value; the fatal assertions work only in functions returning void.
  ADD_FAILURE() << "no Error";
  return {};
}

TEST(Archive, FailuresAreErrorsWithTheProgramsMessages) {
  TempDir dir;
  // Records whose end section is not "7777" where their lengths say are passed over and
  // reported, with their numbers; the records after them keep theirs.
  GribRecord cut = small_record(5);
  // Only the final octet differs from a good end section, so the record keeps its length and the
  // search can tell where the next one starts.
  cut.end = {'7', '7', '7', '8'};
  GribRecord cut_again = small_record(5);
  cut_again.end = {'7', '7', '7', '9'};
  const Octets good = small_record(5).bytes();
  write_file(dir.file("cut.grb"), concat({good, cut.bytes(), cut_again.bytes(), good}));
  const Archive with_cuts = Archive::open(dir.file("cut.grb"));
  ASSERT_EQ(with_cuts.size(), 2u);
  // The two broken records use up numbers 2 and 3, so the second entry, at index 1, is number 4.
  EXPECT_EQ(with_cuts.entries()[1].number, 4);
  // All four records have the same length, so the last one begins after three of them.
  EXPECT_EQ(with_cuts.entries()[1].offset, static_cast<std::int64_t>(3 * good.size()));
  ASSERT_EQ(with_cuts.search().broken.size(), 2u);
  const BrokenRecordInfo& second = with_cuts.search().broken[0];
  EXPECT_EQ(second.number, 2);
  EXPECT_EQ(second.offset, static_cast<std::int64_t>(good.size()));
  // The octets are printed in hexadecimal: 37 37 37 38 is the text "7778" put in above.
  EXPECT_EQ(second.message, "record 2 at byte " + std::to_string(good.size()) +
                                ": missing end section, 37 37 37 38 where its sections end");
  EXPECT_EQ(with_cuts.search().broken[1].number, 3);
  // The program reports the same records.
  const ProgramResult listed = run_dovix({dir.file("cut.grb"), "-s"});
  // Both messages are expected on the error stream, one a line and in file order, with nothing
  // else there.
  EXPECT_EQ(listed.err, second.message + "\n" + with_cuts.search().broken[1].message + "\n");

  // Records whose packing is refused fail where their values are asked for.
  auto refused = [](unsigned last) {
    GribRecord r = small_record(last);
    // Without the bitmap all six points have a value, which is why the data section now holds six.
    r.bms.reset();
    // The flag 0x40 selects second-order packing. The section lengths and the end stay valid, so
    // the search accepts the record and the failure appears only when its values are decoded.
    r.bds = make_bds(std::vector<std::uint64_t>(6, 1), {.flags = 0x40});
    put_u8(r.bds, 14, 0x00);
    return r.bytes();
  };
  write_file(dir.file("broken.grb"), concat({good, refused(1), refused(2)}));
  GribRecord harmonics = small_record(5);
  harmonics.bms.reset();
  // Octet 6 of the grid description is its type. Changing it from 0 to 50 turns the lat/lon grid
  // into spherical harmonics, which have no grid points and so no coordinates.
  put_u8(*harmonics.gds, 6, 50);
  harmonics.bds = make_bds({1, 2, 3, 4, 5, 6}, {.bits_per_value = 8});
  write_file(dir.file("harmonics.grb"), harmonics.bytes());
  const Archive broken = Archive::open(dir.file("broken.grb"));
  const Archive spectral = Archive::open(dir.file("harmonics.grb"));
  // Three records of 6 values need 18 places, so a lack of room cannot be what fails in the
  // threaded case.
  std::vector<float> out(18);
  // Record 3 is asked for before record 2 and both are refused, so the error has to name record 3
  // although record 2 comes first in the file.
  const std::vector<std::size_t> three = {0, 2, 1};

  struct Case {
    const char* name;
    std::function<void()> call;
    ErrorKind kind;
    int status;
    std::string message;
  };
  const std::string missing = dir.file("absent.grb");
  // Calls take indices from 0 while messages count from 1: record(1) is reported as record 2, and
  // record(3) of three records as no record 4. An empty message means that just the kind and the
  // status are compared.
  const Case cases[] = {
      {"no file", [&] { Archive::open(missing); }, ErrorKind::cannot_open, 7,
       "could not open file: " + missing},
      {"refused", [&] { broken.record(1).values(); }, ErrorKind::not_decoded, 8,
       "record 2: values not decoded: second-order packing of unknown flags"},
      // Of the records in the order given, the first that fails, whichever thread met it.
      {"threads", [&] { broken.values(three, out, 3); }, ErrorKind::not_decoded, 8,
       "record 3: values not decoded: second-order packing of unknown flags"},
      {"no coordinates", [&] { spectral.record(0).coordinates(); }, ErrorKind::no_coordinates, 8,
       ""},
      {"no record", [&] { broken.record(3); }, ErrorKind::bad_argument, 8,
       "no record 4: " + dir.file("broken.grb") + " holds 3"},
      {"room", [&] { broken.record(0).values(std::span<float>(out).first(5)); },
       ErrorKind::bad_argument, 8, "record 1: room for 5 values, not its 6"},
      {"place", [&] { broken.record(0).value_at(91, 0); }, ErrorKind::bad_argument, 8, ""},
  };
  for (const Case& c : cases) {
    const Caught e = caught(c.call);
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.status, c.status) << c.name;
    if (!c.message.empty()) {
      EXPECT_EQ(e.message, c.message) << c.name;
    }
  }
  // The program's own words for a grid without coordinates.
  const ProgramResult csv =
      run_dovix({dir.file("harmonics.grb"), "-d", "1", "-csv", "-o", dir.file("out.csv")});
  // The program has to stop with the same status 8 that the library's Error carries in the table
  // above.
  ASSERT_EQ(csv.status, 8);
  // This checks the text that the "no coordinates" case leaves open, by comparing it with the
  // program's error output and its final newline.
  EXPECT_EQ(caught([&] { spectral.record(0).coordinates(); }).message + "\n", csv.err);
}

}  // namespace
}  // namespace dovix::test
