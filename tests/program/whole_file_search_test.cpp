// The search for records reaches the end of the input, whatever lies before and between
// the records; input that holds no GRIB edition 1 record, and GRIB edition 2 messages
// beside records, are reported at the end of the run with status 8.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

Octets text(const std::string& s) {
  return Octets(s.begin(), s.end());
}

// `count` octets of text lines, as a header written by some other program.
Octets text_header(std::size_t count) {
  std::string line = "# GRIB files of the model run, see the catalogue for the fields\n";
  std::string s;
  while (s.size() < count) s += line;
  s.resize(count);
  return text(s);
}

// "GRIB" followed by IS octets 5-8 with the given edition and 40 octets of zeros.
Octets false_marker(std::uint8_t edition) {
  Octets m(48, 0);
  const Octets is = {'G', 'R', 'I', 'B', 0, 0, 100, edition};
  std::copy(is.begin(), is.end(), m.begin());
  return m;
}

// The second field of each line (rec:pos:...) of a listing, one a line.
std::string offsets_of(const std::string& listing) {
  std::string s;
  for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1) {
    const std::size_t first = listing.find(':', at);
    s += listing.substr(first + 1, listing.find(':', first + 1) - first - 1) + "\n";
  }
  return s;
}

// A listing with the second field of line k replaced by offsets[k].
std::string with_offsets(const std::string& listing, const std::vector<std::int64_t>& offsets) {
  std::string s;
  std::size_t k = 0;
  for (std::size_t at = 0; at < listing.size(); ++k) {
    const std::size_t end = listing.find('\n', at) + 1;
    const std::size_t first = listing.find(':', at);
    const std::size_t second = listing.find(':', first + 1);
    s += listing.substr(at, first + 1 - at) + std::to_string(offsets.at(k)) +
         listing.substr(second, end - second);
    at = end;
  }
  return s;
}

std::string two_messages_skipped_at(std::int64_t first) {
  return "skipped 2 GRIB edition 2 message(s), the first at byte " + std::to_string(first) +
         ": dovix reads edition 1 only\n";
}

// A file of parts, some of them records: -ppos lists the records' offsets, from a file
// and through a pipe.
struct Layout {
  std::string name;
  std::vector<Octets> parts;
  std::vector<bool> is_record;
  std::string err;
  int status;

  Octets file() const { return concat(parts); }
  std::string positions() const {
    std::string s;
    std::size_t at = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (is_record[i]) s += std::to_string(at) + "\n";
      at += parts[i].size();
    }
    return s;
  }
};

TEST(WholeFileSearch, RecordsAreFoundWhateverLiesBeforeAndBetweenThem) {
  const Octets a = sample_record().bytes();
  GribRecord second = sample_record();
  second.pds[8] = 52;  // another parameter, so the listing tells the records apart
  const Octets b = second.bytes();
  const std::size_t after_gap = a.size() + 5000;
  const std::vector<Layout> layouts = {
      {"12,000 octets of text first",
       {text_header(12000), a, b, a},
       {false, true, true, true},
       "",
       0},
      {"5,000 zeros after the first record",
       {a, Octets(5000, 0), b, a},
       {true, false, true, true},
       "",
       0},
      {"random octets, far past three windows", {a, junk(100000), b}, {true, false, true}, "", 0},
      {"\"GRIB\" of editions 0, 3 and 255 and in text",
       {a, false_marker(0), junk(3000), false_marker(3), false_marker(255), text("GRIB files"), b},
       {true, false, false, false, false, false, true},
       "",
       0},
      {"GRIB2 messages between records",
       {a, junk(5000), edition2_message(300), b, edition2_message(2000), a},
       {true, false, false, true, false, true},
       two_messages_skipped_at(static_cast<std::int64_t>(after_gap)),
       8},
      {"gzip's first octets before a record", {{0x1f, 0x8b, 0x08, 0x00}, a}, {false, true}, "", 0},
      // Octets that read "GRIB" and 2 without the length of a message are junk.
      {"GRIB2 headers cut short at the end",
       {a, Octets{'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0}, Octets{'G', 'R', 'I', 'B', 0, 0, 0, 2}},
       {true, false, false},
       "",
       0},
      {"GRIB2 headers of lengths 0 and 19 between records",
       {a, Octets{'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, b,
        Octets{'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 19}, a},
       {true, false, true, false, true},
       "",
       0},
  };
  TempDir dir;
  const std::string path = dir.file("f.grb");
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const Octets file = l.file();
    write_file(path, file);
    const std::string octets(file.begin(), file.end());
    for (const StdinFrom from : {StdinFrom::file, StdinFrom::pipe}) {
      SCOPED_TRACE(from == StdinFrom::pipe ? "pipe" : "file");
      const bool piped = from == StdinFrom::pipe;
      ProgramResult r = run_dovix({piped ? "-" : path, "-ppos"}, piped ? octets : "", "", from);
      EXPECT_EQ(r.out, l.positions());
      EXPECT_EQ(r.err, l.err);
      EXPECT_EQ(r.status, l.status);
      // The listing names every record at its offset; the report comes after it.
      r = run_dovix({piped ? "-" : path, "-s", "-j", "3"}, piped ? octets : "", "", from);
      EXPECT_EQ(offsets_of(r.out), l.positions()) << r.out;
      EXPECT_EQ(r.err, l.err);
      EXPECT_EQ(r.status, l.status);
    }
  }
}

TEST(WholeFileSearch, InputWithoutRecordsSaysWhatItIs) {
  TempDir dir;
  const std::string path = dir.file("f");
  const Octets record = sample_record().bytes();
  const std::string zcat = "  it is compressed: read it with \"zcat " + path + " | dovix - ...\"\n";
  struct Case {
    std::string name;
    Octets file;
    std::string hint;
  };
  // The magic numbers each format writes at offset 0.
  const std::vector<Case> cases = {
      {"empty", {}, "  it is empty\n"},
      {"text", text_header(3000), "  it begins with text\n"},
      {"random octets", junk(5000), ""},
      {"gzip", concat({{0x1f, 0x8b, 0x08, 0x00}, junk(100)}), zcat},
      {"bzip2", concat({text("BZh91AY&SY"), junk(100)}),
       "  it is compressed: read it with \"bzcat " + path + " | dovix - ...\"\n"},
      {"xz", concat({{0xfd, '7', 'z', 'X', 'Z', 0x00}, junk(100)}),
       "  it is compressed: read it with \"xzcat " + path + " | dovix - ...\"\n"},
      {"zstd", concat({{0x28, 0xb5, 0x2f, 0xfd}, junk(100)}),
       "  it is compressed: read it with \"zstdcat " + path + " | dovix - ...\"\n"},
      {"netCDF classic", concat({text("CDF"), {0x01}, Octets(200, 0)}), "  it is a netCDF file\n"},
      {"netCDF 64-bit offsets", concat({text("CDF"), {0x02}, Octets(200, 0)}),
       "  it is a netCDF file\n"},
      {"HDF5 (netCDF-4)", concat({{0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'}, Octets(200, 0)}),
       "  it is an HDF5 file (netCDF-4 files are HDF5)\n"},
      {"GRIB2 only", concat({edition2_message(500), edition2_message(700)}),
       "  it holds 2 GRIB edition 2 message(s), the first at byte 0: dovix reads edition 1 "
       "only\n"},
      {"a GRIB1 record cut short", Octets(record.begin(), record.begin() + 30),
       "  it begins with \"GRIB\" but holds no whole record\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path, c.file);
    for (const char* option : {"-s", "-V", "-ppos"}) {
      SCOPED_TRACE(option);
      const ProgramResult r = run_dovix({path, option});
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "no GRIB edition 1 record found\n" + c.hint);
      EXPECT_EQ(r.status, 8);
    }
  }

  // What gzip itself writes, read through the pipe that the hint names.
  write_file(dir.file("r.grb"), record);
  ASSERT_EQ(run_shell("gzip -c r.grb > r.grb.gz", dir.path()).status, 0);
  const ProgramResult gz = run_dovix({dir.file("r.grb.gz"), "-s"});
  EXPECT_EQ(gz.err, "no GRIB edition 1 record found\n  it is compressed: read it with \"zcat " +
                        dir.file("r.grb.gz") + " | dovix - ...\"\n");
  EXPECT_EQ(gz.status, 8);
  const ProgramResult piped_gz =
      run_shell("cat r.grb.gz | " + std::string(DOVIX_BINARY) + " - -s", dir.path());
  EXPECT_EQ(piped_gz.err,
            "no GRIB edition 1 record found\n  it is compressed: read it with \"zcat FILE | dovix "
            "- ...\"\n");
  const ProgramResult unzipped =
      run_shell("zcat r.grb.gz | " + std::string(DOVIX_BINARY) + " - -ppos", dir.path());
  EXPECT_EQ(unzipped.out, "0\n");
  EXPECT_EQ(unzipped.status, 0);
}

// zstd keeps runs of octets as they are, so a compressed GRIB file holds the "GRIB" of its
// first record: taken for a record, it fails, and the hint that a file without records
// gets comes after the message. A selection in a compressed file that finds no record gets
// it too; through a pipe the first octets are gone, and the message stays as it is.
TEST(WholeFileSearch, CompressedFilesSayHowToReadThemWhenARecordFails) {
  TempDir dir;
  const std::string path = dir.file("f.grb.zst");
  Octets record = sample_record().bytes();
  record[record.size() - 1] = 'x';  // no end section where the length puts it
  const Octets zstd = concat({{0x28, 0xb5, 0x2f, 0xfd, 0x64, 0x1d, 0x0e, 0xbc}, record});
  write_file(path, zstd);
  const std::string hint =
      "  it is compressed: read it with \"zstdcat " + path + " | dovix - ...\"\n";
  const std::string end_report =
      "record 1 at byte 8: missing end section, 37 37 37 78 where its sections end\n";
  for (const char* option : {"-s", "-V", "-json"}) {
    SCOPED_TRACE(option);
    const ProgramResult r = run_dovix({path, option});
    EXPECT_EQ(r.err, end_report + hint);
    EXPECT_EQ(r.status, 8);
  }
  const ProgramResult dumped = run_dovix({path, "-d", "1", "-o", dir.file("d")});
  EXPECT_EQ(dumped.err, end_report + hint);
  const ProgramResult piped =
      run_dovix({"-", "-s"}, std::string(zstd.begin(), zstd.end()), "", StdinFrom::pipe);
  EXPECT_EQ(piped.err, end_report);
  EXPECT_EQ(piped.status, 8);

  const std::string gz = dir.file("f.grb.gz");
  write_file(gz, concat({{0x1f, 0x8b, 0x08, 0x00}, junk(3000)}));
  const ProgramResult selected = run_dovix({gz, "-d", "1", "-o", dir.file("d")});
  EXPECT_EQ(selected.err, "missing GRIB record(s)\n  it is compressed: read it with \"zcat " + gz +
                              " | dovix - ...\"\n");
  EXPECT_EQ(selected.status, 8);
  // A file that is no compressed one keeps its message alone.
  write_file(path, record);
  EXPECT_EQ(run_dovix({path, "-s"}).err,
            "record 1 at byte 0: missing end section, 37 37 37 78 where its sections end\n");
}

// The selections that start from a position or a list search as the scan does, and a run
// whose records are all found stays quiet even when no record stands at offset 0.
TEST(WholeFileSearch, SelectionsReachPastTheOldWindows) {
  TempDir dir;
  const Octets a = sample_record().bytes();
  const std::string path = dir.file("f.grb");
  write_file(path, concat({junk(10000), a, Octets(20000, 0), a}));
  const std::int64_t second = 10000 + static_cast<std::int64_t>(a.size()) + 20000;
  ProgramResult r = run_dovix({path, "-d", "2", "-grib", "-o", dir.file("d2")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir.file("d2")), a);
  r = run_dovix({path, "-p", "10001", "-grib", "-o", dir.file("p")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find(':', 2) + 1), "1:" + std::to_string(second) + ":");
  r = run_dovix({path, "-i", "-grib", "-o", dir.file("i")}, "5:0\n");
  EXPECT_EQ(r.out.substr(0, 8), "5:10000:");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Past the last record -d and -p still find nothing.
  r = run_dovix({path, "-p", std::to_string(second + 1), "-o", dir.file("q")});
  EXPECT_EQ(r.err, "missing GRIB record(s)\n");
  EXPECT_EQ(r.status, 8);
}

// Sparse files: the gaps take no disk. A gibibyte of zeros before the records, and another
// before the last record.
TEST(WholeFileSearch, GibibyteGapsAreSearchedThrough) {
  TempDir dir;
  const Octets a = sample_record().bytes();
  GribRecord second = sample_record();
  put_u8(second.pds, 9, 7);
  const Octets c = second.bytes();
  const std::int64_t gib = std::int64_t{1} << 30;
  const std::string path = dir.file("gap.grb");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, a.data(), a.size(), gib), static_cast<ssize_t>(a.size()));
  const std::int64_t p2 = gib + static_cast<std::int64_t>(a.size()) + gib;
  ASSERT_EQ(pwrite(fd, c.data(), c.size(), p2), static_cast<ssize_t>(c.size()));
  close(fd);

  // The same two records back to back give the listing but for the offsets.
  write_file(dir.file("near.grb"), concat({a, c}));
  const ProgramResult near = run_dovix({dir.file("near.grb"), "-s"});
  ASSERT_EQ(near.status, 0);
  const ProgramResult r = run_dovix({path, "-s"});
  EXPECT_EQ(r.out, with_offsets(near.out, {gib, p2}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const ProgramResult piped =
      run_shell("cat " + path + " | " + std::string(DOVIX_BINARY) + " - -ppos");
  EXPECT_EQ(piped.out, std::to_string(gib) + "\n" + std::to_string(p2) + "\n");
  EXPECT_EQ(piped.status, 0);
}

}  // namespace
}  // namespace dovix::test
