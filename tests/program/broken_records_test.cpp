// A record whose octets do not frame it hides nothing after it: it is reported with its
// number and position, the search goes on from its fourth octet, every whole record is
// listed and dumped, and the run ends with status 8; in files and pipes, at every thread
// count, and in -netcdf.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

Octets with_parameter(GribRecord r, unsigned parameter) {
  put_u8(r.pds, 9, parameter);
  return r.bytes();
}

// `record` with the total length of its indicator section changed by `delta`.
Octets with_length(Octets record, int delta) {
  const auto length = static_cast<std::uint32_t>(static_cast<int>(record.size()) + delta);
  record[4] = static_cast<std::uint8_t>(length >> 16);
  record[5] = static_cast<std::uint8_t>(length >> 8);
  record[6] = static_cast<std::uint8_t>(length);
  return record;
}

// The four octets of `file` at `at`, as the reports show them.
std::string octets_at(const Octets& file, std::size_t at) {
  char text[16];
  std::snprintf(text, sizeof text, "%2x %2x %2x %2x", file[at], file[at + 1], file[at + 2],
                file[at + 3]);
  return text;
}

struct Layout {
  std::string name;
  Octets file;
  std::vector<std::pair<int, std::size_t>> whole;  // number and position of each survivor
  std::string err;
};

std::vector<Layout> layouts() {
  const Octets a = with_parameter(sample_record(), 11);
  const Octets b = with_parameter(large_record(true), 33);
  const Octets c = with_parameter(sample_record(), 7);
  const std::size_t pb = a.size();
  std::vector<Layout> l;
  auto at_b = [&](const std::string& what) {
    return "record 2 at byte " + std::to_string(pb) + ": " + what + "\n";
  };
  {
    // Cut 200 octets short: its sections end inside the record after it.
    const Octets cut(b.begin(), b.end() - 200);
    const Octets file = concat({a, cut, c});
    l.push_back({"cut in the middle",
                 file,
                 {{1, 0}, {3, pb + cut.size()}},
                 at_b("missing end section, " + octets_at(file, pb + b.size() - 4) +
                      " where its sections end")});
  }
  {
    // A length 100 octets too long would take the first 100 octets of the next record.
    const Octets longer = with_length(b, 100);
    const Octets file = concat({a, longer, c});
    l.push_back({"length 100 octets too long",
                 file,
                 {{1, 0}, {3, pb + b.size()}},
                 at_b("missing end section, " + octets_at(file, pb + b.size() + 96) +
                      " where its length of " + std::to_string(b.size() + 100) + " octets ends")});
  }
  {
    const Octets shorter = with_length(b, -100);
    l.push_back({"length 100 octets too short",
                 concat({a, shorter, c}),
                 {{1, 0}, {3, pb + b.size()}},
                 at_b("its sections end past its length of " + std::to_string(b.size() - 100) +
                      " octets")});
  }
  {
    Octets unended = b;
    unended[unended.size() - 1] = '8';
    l.push_back({"no 7777",
                 concat({a, unended, c}),
                 {{1, 0}, {3, pb + b.size()}},
                 at_b("missing end section, 37 37 37 38 where its sections end")});
  }
  {
    // The first record cut in its data, the second written over the rest of it: the
    // first record's sections end inside the second.
    const Octets first_part(c.begin(), c.begin() + 500);
    const Octets file = concat({first_part, a, c});
    l.push_back({"a record over the rest of the one before",
                 file,
                 {{2, first_part.size()}, {3, first_part.size() + a.size()}},
                 "record 1 at byte 0: missing end section, " + octets_at(file, c.size() - 4) +
                     " where its sections end\n"});
  }
  {
    // The input ends inside the last record.
    const Octets cut(c.begin(), c.end() - 10);
    l.push_back({"the last record cut",
                 concat({a, b, cut}),
                 {{1, 0}, {2, pb}},
                 "record 3 at byte " + std::to_string(pb + b.size()) + ": its length of " +
                     std::to_string(c.size()) + " octets goes past the end of the input\n"});
  }
  return l;
}

std::string positions_of(const Layout& l) {
  std::string out;
  for (const auto& [number, position] : l.whole) out += std::to_string(position) + "\n";
  return out;
}

// The number and position of each line of a -s listing.
std::vector<std::pair<int, std::size_t>> listed(const std::string& out) {
  std::vector<std::pair<int, std::size_t>> found;
  std::size_t start = 0;
  while (start < out.size()) {
    int number = 0;
    unsigned long long position = 0;
    if (std::sscanf(out.c_str() + start, "%d:%llu:", &number, &position) == 2) {
      found.emplace_back(number, static_cast<std::size_t>(position));
    }
    start = out.find('\n', start);
    if (start == std::string::npos) break;
    ++start;
  }
  return found;
}

// The offsets of the records ecCodes reads, one a line: it too reports the broken record
// and goes on.
const char* const eccodes_offsets =
    "/usr/bin/python3 -c '\n"
    "import eccodes, sys\n"
    "f = open(sys.argv[1], \"rb\")\n"
    "while True:\n"
    "    try:\n"
    "        h = eccodes.codes_grib_new_from_file(f)\n"
    "    except eccodes.GribInternalError:\n"
    "        continue\n"
    "    if h is None:\n"
    "        break\n"
    "    print(int(eccodes.codes_get(h, \"offset\")))\n"
    "    eccodes.codes_release(h)\n"
    "' f.grb 2>/dev/null";

TEST(BrokenRecords, EveryWholeRecordIsListedAndTheBrokenOneReported) {
  TempDir dir;
  const bool peer = run_shell("/usr/bin/python3 -c 'import eccodes'").status == 0;
  if (!peer && DOVIX_REQUIRE_PEERS)
    FAIL() << "python3-eccodes is not installed, and CI requires it";
  for (const Layout& l : layouts()) {
    SCOPED_TRACE(l.name);
    write_file(dir.file("f.grb"), l.file);
    if (peer) {
      EXPECT_EQ(run_shell(eccodes_offsets, dir.path()).out, positions_of(l));
    }
    const std::string octets(l.file.begin(), l.file.end());
    for (const StdinFrom from : {StdinFrom::file, StdinFrom::pipe}) {
      const bool piped = from == StdinFrom::pipe;
      SCOPED_TRACE(piped ? "pipe" : "file");
      const std::string input = piped ? "-" : dir.file("f.grb");
      const std::string in = piped ? octets : "";
      ProgramResult r = run_dovix({input, "-ppos"}, in, dir.path(), from);
      EXPECT_EQ(r.out, positions_of(l));
      EXPECT_EQ(r.err, l.err);
      EXPECT_EQ(r.status, 8);
      for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        r = run_dovix({input, "-s", "-j", threads}, in, dir.path(), from);
        EXPECT_EQ(listed(r.out), l.whole);
        EXPECT_EQ(r.err, l.err);
        EXPECT_EQ(r.status, 8);
        // A value dump of every record holds the whole ones.
        r = run_dovix({input, "-V", "-j", threads}, in, dir.path(), from);
        EXPECT_EQ(r.err, l.err);
        EXPECT_EQ(r.status, 8);
      }
    }
    // Each survivor is the record of its number for -d, and at its position for -p and -i.
    for (const auto& [number, position] : l.whole) {
      const Octets record(
          l.file.begin() + static_cast<std::ptrdiff_t>(position),
          l.file.begin() + static_cast<std::ptrdiff_t>(position) +
              ((l.file[position + 4] << 16) | (l.file[position + 5] << 8) | l.file[position + 6]));
      ProgramResult r = run_dovix(
          {dir.file("f.grb"), "-d", std::to_string(number), "-grib", "-o", "d"}, "", dir.path());
      EXPECT_TRUE(read_file(dir.file("d")) == record) << "-d " << number;
      r = run_dovix({dir.file("f.grb"), "-i", "-grib", "-o", "d"},
                    std::to_string(number) + ":" + std::to_string(position) + "\n", dir.path());
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(read_file(dir.file("d")) == record) << "-i " << number;
    }
  }
}

// The record that -d, -p or a list line selects is reported when it is broken, and nothing
// of it is written; the lines after it are read.
TEST(BrokenRecords, ASelectedBrokenRecordIsReportedAndNothingOfItWritten) {
  TempDir dir;
  const Layout l = layouts()[0];
  write_file(dir.file("f.grb"), l.file);
  ProgramResult r = run_dovix({dir.file("f.grb"), "-d", "2", "-o", "d"}, "", dir.path());
  EXPECT_EQ(r.err, l.err);
  EXPECT_EQ(r.status, 8);
  EXPECT_TRUE(read_file(dir.file("d")).empty());
  const std::size_t second = l.whole[1].second;
  // From a position the records are numbered from 1.
  r = run_dovix({dir.file("f.grb"), "-p", "1", "-o", "d"}, "", dir.path());
  EXPECT_EQ(r.err, "record 1" + l.err.substr(std::string("record 2").size()));
  EXPECT_EQ(r.status, 8);
  EXPECT_TRUE(read_file(dir.file("d")).empty());
  // The list names the broken record and the one after it.
  const std::size_t broken_at = static_cast<std::size_t>(sample_record().bytes().size());
  r = run_dovix({dir.file("f.grb"), "-s", "-i"},
                "2:" + std::to_string(broken_at) + "\n3:" + std::to_string(second) + "\n",
                dir.path());
  EXPECT_EQ(listed(r.out), (std::vector<std::pair<int, std::size_t>>{{3, second}}));
  EXPECT_EQ(r.err, l.err);
  EXPECT_EQ(r.status, 8);
}

// -netcdf keeps the file of the whole records, the file the records alone give, then
// ends with the report's status.
TEST(BrokenRecords, NetcdfHoldsTheWholeRecordsAndTheRunFails) {
  TempDir broken_dir, whole_dir;
  const Layout l = layouts()[1];
  write_file(broken_dir.file("f.grb"), l.file);
  Octets whole;
  for (const auto& [number, position] : l.whole) {
    const std::size_t length =
        (l.file[position + 4] << 16) | (l.file[position + 5] << 8) | l.file[position + 6];
    whole.insert(whole.end(), l.file.begin() + static_cast<std::ptrdiff_t>(position),
                 l.file.begin() + static_cast<std::ptrdiff_t>(position + length));
  }
  write_file(whole_dir.file("f.grb"), whole);
  const std::vector<std::string> args = {"f.grb", "-netcdf", "-o", "f.nc"};
  const ProgramResult r = run_dovix(args, "", broken_dir.path());
  EXPECT_EQ(r.err, l.err);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(run_dovix(args, "", whole_dir.path()).status, 0);
  const ProgramResult from_broken = run_shell("ncdump f.nc", broken_dir.path());
  if (from_broken.status == 127) GTEST_SKIP() << "ncdump is not installed (Debian: netcdf-bin)";
  const ProgramResult from_whole = run_shell("ncdump f.nc", whole_dir.path());
  EXPECT_EQ(from_broken.status, 0);
  EXPECT_EQ(from_broken.out, from_whole.out);
}

}  // namespace
}  // namespace dovix::test
