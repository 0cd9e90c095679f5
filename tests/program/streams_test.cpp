// Whole-program runs over a stream: the GRIB file given as "-" on a pipe and as a FIFO
// by name give what the same run on the file gives (standard output and error, status,
// dump octets); -i goes forward only; a stream cut inside a record is reported as the
// file cut there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

std::string text(const Octets& octets) {
  return std::string(octets.begin(), octets.end());
}

// A nx x ny grid of 16-bit values, under a bitmap that drops every fifth point if asked.
GribRecord grid_record(int nx, int ny, int parameter, bool bitmap) {
  GribRecord r;
  put_u8(r.pds, 9, static_cast<unsigned>(parameter));
  r.gds = latlon_gds(nx, ny);
  std::vector<std::uint64_t> values;
  std::vector<bool> present;
  for (int i = 0; i < nx * ny; ++i) {
    present.push_back(!bitmap || i % 5 != 0);
    if (present.back()) values.push_back(static_cast<std::uint64_t>(i * 37) % 65536);
  }
  if (bitmap) r.bms = make_bms(present);
  r.bds = make_bds(values, {.bits_per_value = 16});
  return r;
}

using Parts = std::vector<std::pair<GribRecord, std::size_t>>;  // records, junk after each

// Seven records with junk between them: four small ones from 0 (the fifth record's
// search window and the fourth's read cross the first 64 KiB block); one of 200 kB (larger
// than a read block); after 2500 octets of junk, which the search crosses in three
// windows, one of 120 kB under a bitmap; a small one of centre 98; junk at the end.
Parts seven_records() {
  Parts parts;
  for (unsigned i = 0; i < 4; ++i) {
    GribRecord small = sample_record();
    put_u8(small.pds, 9, 11 + i);
    parts.emplace_back(small, 37);
  }
  GribRecord ecmwf = grid_record(6, 4, 167, false);
  put_u8(ecmwf.pds, 5, 98);
  parts.emplace_back(grid_record(400, 250, 11, false), 2500);
  parts.emplace_back(grid_record(300, 250, 80, true), 5);
  parts.emplace_back(ecmwf, 100);
  return parts;
}

struct StreamFile {
  TempDir dir;
  std::string path = dir.file("f.grb");
  std::vector<Octets> records;
  std::vector<std::size_t> positions;
  Octets octets;

  explicit StreamFile(const Parts& parts = seven_records()) {
    for (const auto& [record, junk_after] : parts) {
      records.push_back(record.bytes());
      positions.push_back(octets.size());
      octets = concat(
          {octets, records.back(), junk(junk_after, static_cast<std::uint32_t>(5 + junk_after))});
    }
    write_file(path, octets);
  }
  std::string pos(std::size_t i) const { return std::to_string(positions[i]); }
  // In the junk before record i + 1.
  std::string before(std::size_t i) const { return std::to_string(positions[i] - 20); }
  std::string end(std::size_t i) const { return std::to_string(positions[i] + records[i].size()); }
};

struct StreamRun {
  ProgramResult result;
  bool dumped = false;
  std::string dump;
};

// Runs `args` on `grib` (a name, or "-" for `stream` on a pipe), dumping to `dump`.
StreamRun run_on(const StreamFile& f, const std::string& grib, std::vector<std::string> args,
                 const std::string& dump, const std::string& list = "") {
  args.insert(args.begin(), grib);
  args.insert(args.end(), {"-o", dump});
  StreamRun run;
  run.result = grib == "-" ? run_dovix(args, text(f.octets), f.dir.path(), StdinFrom::pipe)
                           : run_dovix(args, list, f.dir.path());
  run.dumped = std::filesystem::exists(dump);
  if (run.dumped) run.dump = text(read_file(dump));
  return run;
}

StreamRun run_on_fifo(const StreamFile& f, const Octets& octets,
                      const std::vector<std::string>& args, const std::string& dump,
                      const std::string& list = "") {
  const std::string fifo = f.dir.file("fifo");
  const FifoWriter writer(fifo, text(octets));
  return run_on(f, fifo, args, dump, list);
}

void expect_same(const StreamRun& file, const StreamRun& stream) {
  EXPECT_EQ(stream.result.out, file.result.out);
  EXPECT_EQ(stream.result.err, file.result.err);
  EXPECT_EQ(stream.result.status, file.result.status);
  EXPECT_EQ(stream.dumped, file.dumped);
  EXPECT_TRUE(stream.dump == file.dump) << "dump octets differ";
}

TEST(Streams, EveryListingAndDumpIsTheFilesThroughAPipeAndAFifo) {
  const StreamFile f;
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{}, 0},
      {{"-s"}, 0},
      {{"-v"}, 0},
      {{"-V"}, 0},
      {{"-mv"}, 0},
      {{"-M"}, 0},
      {{"-ppos"}, 0},
      {{"-ppos", "-p", f.before(4)}, 0},
      {{"-d", "5"}, 0},
      {{"-d", "6", "-text"}, 0},
      {{"-d", "5", "-ieee", "-nh"}, 0},
      {{"-d", "6", "-grib"}, 0},
      {{"-d", "4", "-grib"}, 0},
      {{"-M", "-d", "6"}, 0},
      {{"-d", "7", "-V", "-bin", "-nh"}, 0},
      {{"-v", "-d", "1", "-text", "-nh"}, 0},
      {{"-p", f.before(4), "-ieee"}, 0},
      {{"-p", f.pos(5), "-grib", "-mv"}, 0},
      {{"-p", f.pos(4), "-d", "2", "-text"}, 0},
      {{"-d", "8"}, 8},
      {{"-d", "10"}, 8},
      {{"-p", "99999999"}, 8},
      {{"-p", "-4"}, 8},
      {{"-p", "40"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const StreamRun file = run_on(f, f.path, c.args, f.dir.file("dump.file"));
    ASSERT_EQ(file.result.status, c.status) << file.result.err;
    {
      SCOPED_TRACE("pipe");
      expect_same(file, run_on(f, "-", c.args, f.dir.file("dump.pipe")));
    }
    {
      SCOPED_TRACE("fifo");
      expect_same(file, run_on_fifo(f, f.octets, c.args, f.dir.file("dump.fifo")));
    }
  }
}

TEST(Streams, ACompressedArchiveThroughZcat) {
  const StreamFile f;
  if (run_shell("command -v gzip && command -v zcat").status != 0) {
    GTEST_SKIP() << "gzip and zcat are needed to compress the archive";
  }
  ASSERT_EQ(run_shell("gzip -c " + f.path + " >" + f.path + ".gz").status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-V"}, {"-d", "3", "-ieee"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const StreamRun file = run_on(f, f.path, args, f.dir.file("dump.file"));
    std::string command = "cd " + f.dir.path() + " && zcat f.grb.gz | " + DOVIX_BINARY + " -";
    for (const std::string& a : args) command += " " + a;
    StreamRun stream;
    stream.result = run_shell(command + " -o dump.zcat");
    stream.dumped = std::filesystem::exists(f.dir.file("dump.zcat"));
    if (stream.dumped) stream.dump = text(read_file(f.dir.file("dump.zcat")));
    expect_same(file, stream);
  }
}

TEST(Streams, StandardInputCannotBeTheGribFileOfAnInventoryList) {
  const StreamFile f;
  const ProgramResult r = run_dovix({"-", "-i"}, "1:0:\n", f.dir.path(), StdinFrom::pipe);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "-i reads the inventory list from standard input, so the GRIB file cannot be -\n");
  EXPECT_FALSE(std::filesystem::exists(f.dir.file("dump"))) << "refused before the dump is made";
}

TEST(Streams, StandardInputRedirectedFromTheDumpFileIsRefused) {
  const StreamFile f;
  const ProgramResult r =
      run_shell(std::string(DOVIX_BINARY) + " - -d 1 -grib -o f.grb < f.grb", f.dir.path());
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.err, "dump file is the GRIB file: f.grb\n");
  EXPECT_TRUE(read_file(f.path) == f.octets) << "the GRIB file was written";
  // A pipe is no file that a dump could be: the dump is written.
  const ProgramResult piped = run_shell(
      "cat f.grb | " + std::string(DOVIX_BINARY) + " - -d 1 -grib -o copy.grb", f.dir.path());
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(read_file(f.dir.file("copy.grb")) == f.records[0]);
}

TEST(Streams, AnInventoryListOnAFifoGoesForward) {
  const StreamFile f;
  auto line = [&](std::size_t i) { return std::to_string(i + 1) + ":" + f.pos(i) + ":\n"; };
  const std::string line1 = line(0), line2 = line(4), line3 = line(5), line4 = line(6);
  // Ascending lists, with or without gaps, dump the records they name in their order.
  for (const std::string& list : {line1 + line2 + line3 + line4, line1 + line3 + line4, line4}) {
    SCOPED_TRACE(list);
    const StreamRun file = run_on(f, f.path, {"-i", "-grib"}, f.dir.file("dump.file"), list);
    const StreamRun fifo = run_on_fifo(f, f.octets, {"-i", "-grib"}, f.dir.file("dump.fifo"), list);
    expect_same(file, fifo);
    std::string wanted;
    for (std::size_t i = 0; i < f.records.size(); ++i) {
      if (list.find(line(i)) != std::string::npos) {
        wanted += text(f.records[i]);
      }
    }
    EXPECT_TRUE(fifo.dump == wanted);
  }
  // A line that goes back is refused, naming it; the blocks before it stay in the dump,
  // as the lines before it give them on the file.
  struct Back {
    std::string before, refused, message;
  };
  const Back backs[] = {
      {line4, line2,
       "inventory line 2: position " + f.pos(4) + " is behind the stream's offset " + f.end(6) +
           "\n"},
      {line1 + line3, line3,
       "inventory line 3: position " + f.pos(5) + " is behind the stream's offset " + f.end(5) +
           "\n"},
      {line1, line1,
       "inventory line 2: position 0 is behind the stream's offset " + f.end(0) + "\n"},
  };
  for (const Back& b : backs) {
    SCOPED_TRACE(b.before + b.refused);
    const StreamRun fifo =
        run_on_fifo(f, f.octets, {"-i", "-grib"}, f.dir.file("dump.fifo"), b.before + b.refused);
    EXPECT_EQ(fifo.result.status, 8);
    EXPECT_EQ(fifo.result.err, b.message);
    const StreamRun file = run_on(f, f.path, {"-i", "-grib"}, f.dir.file("dump.file"), b.before);
    EXPECT_EQ(fifo.result.out, file.result.out);
    EXPECT_FALSE(fifo.dump.empty());
    EXPECT_TRUE(fifo.dump == file.dump);
  }
}

TEST(Streams, ANegativeListPositionIsAMissingRecordOnAFifoAsOnTheFile) {
  // A negative position cannot be positioned to: no record, as on the file, and not a
  // line behind the stream's offset, whether it comes first or after a record.
  const StreamFile f;
  const std::string first = "1:" + f.pos(0) + ":\n";
  for (const std::string& list : {std::string("1:-5:\n"), first + "2:-1:\n"}) {
    SCOPED_TRACE(list);
    const StreamRun file = run_on(f, f.path, {"-i", "-grib"}, f.dir.file("dump.file"), list);
    const StreamRun fifo = run_on_fifo(f, f.octets, {"-i", "-grib"}, f.dir.file("dump.fifo"), list);
    for (const StreamRun* run : {&file, &fifo}) {
      EXPECT_EQ(run->result.status, 8);
      EXPECT_EQ(run->result.err, "missing GRIB record(s)\n");
    }
    EXPECT_EQ(fifo.result.out, file.result.out);
    EXPECT_TRUE(fifo.dump == file.dump);
  }
}

TEST(Streams, LargeRecordCodingIsFramedAndReadForward) {
  // Records framed by the large-record coding, whose length is known only from their BDS
  // and whose last octet is looked at before the record is read: one past a read block
  // under a bitmap, a small one, and last one whose coded length runs past the data.
  Parts parts;
  for (const bool bitmap : {true, false}) {
    GribRecord r = bitmap ? large_record(true) : grid_record(6, 4, 167, false);
    r.large_record_coding = true;
    parts.emplace_back(r, bitmap ? 2500 : 40);
  }
  GribRecord past = grid_record(6, 4, 11, false);
  past.total_length = 0x800000 | 200;  // 200 x 120 octets, the BDS adding to them: past the end
  past.bds_length = 50;
  parts.emplace_back(sample_record(), 10);
  parts.emplace_back(past, 0);
  const StreamFile f(parts);
  ASSERT_EQ(f.records[0][4] & 0x80, 0x80);
  const std::string list = "2:" + f.pos(1) + ":\n3:" + f.pos(2) + ":\n";
  // A scan meets the record that runs past the data; a dump stops before it.
  struct Case {
    std::vector<std::string> args;
    bool meets_the_end;
  };
  const Case cases[] = {{{"-s"}, true},
                        {{"-V"}, true},
                        {{"-ppos"}, true},
                        {{"-d", "1", "-grib"}, false},
                        {{"-d", "2", "-ieee"}, false},
                        {{"-p", f.pos(1), "-text"}, false},
                        {{"-d", "3", "-bin"}, false},
                        {{"-i", "-grib"}, false}};
  for (const auto& [args, meets_the_end] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    const StreamRun file = run_on(f, f.path, args, f.dir.file("dump.file"), list);
    EXPECT_EQ(file.result.status, meets_the_end ? 8 : 0) << file.result.err << file.result.out;
    if (meets_the_end) {
      EXPECT_EQ(file.result.err, "record 4 at byte " + f.pos(3) + ": large-record length " +
                                     std::to_string(200 * 120 - 50 + 4) +
                                     " goes past the end of the file\n");
    }
    if (args[0] != "-i") {
      SCOPED_TRACE("pipe");
      expect_same(file, run_on(f, "-", args, f.dir.file("dump.pipe")));
    }
    SCOPED_TRACE("fifo");
    expect_same(file, run_on_fifo(f, f.octets, args, f.dir.file("dump.fifo"), list));
  }
}

TEST(Streams, ALengthPastTheStreamCostsOnlyTheOctetsThatCame) {
  // The longest length the large-record coding frames, about 1 GB, in a record of a few
  // hundred octets and junk past a read block: the stream is held only as far as it goes.
  GribRecord past = grid_record(6, 4, 11, false);
  past.total_length = 0x800000 | 0x7FFFFF;
  past.bds_length = 50;
  const StreamFile f({{sample_record(), 10}, {past, 200000}});
  const std::string message = "record 2 at byte " + f.pos(1) + ": large-record length " +
                              std::to_string(std::int64_t{0x7FFFFF} * 120 - 50 + 4) +
                              " goes past the end of the file\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-s"}, {"-ppos"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const StreamRun pipe = run_on(f, "-", args, f.dir.file("dump"));
    EXPECT_EQ(pipe.result.err, message);
    EXPECT_EQ(pipe.result.status, 8);
    EXPECT_LT(pipe.result.peak_rss_kib, 256 * 1024) << "held memory for the claimed length";
  }
}

TEST(Streams, AStreamCutInsideARecordIsReportedAsAFileCutThere) {
  const StreamFile f;
  const std::size_t large = f.positions[4], large_end = large + f.records[4].size();
  struct Cut {
    const char* where;
    std::size_t at;
    std::string message;  // of the regular scan
  };
  // The cut record is reported by its number and position; the search ends with the data.
  auto cut_report = [&](std::size_t k) {
    return "record " + std::to_string(k + 1) + " at byte " + std::to_string(f.positions[k]) +
           ": its length of " + std::to_string(f.records[k].size()) +
           " octets goes past the end of the input\n";
  };
  const Cut cuts[] = {
      {"inside the first record", 100, cut_report(0)},
      {"inside the headers of the large record", large + 50, cut_report(4)},
      {"in the middle of the large record", large + 100000, cut_report(4)},
      {"inside the end section of the large record", large_end - 2, cut_report(4)},
      {"in the junk after the large record", large_end + 10, ""},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.where);
    const Octets cut(f.octets.begin(), f.octets.begin() + static_cast<std::ptrdiff_t>(c.at));
    const std::string cut_path = f.dir.file("cut.grb");
    write_file(cut_path, cut);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-v"}, {"-V"}, {"-d", "5", "-grib"}}) {
      SCOPED_TRACE(testing::PrintToString(args));
      const StreamRun file = run_on(f, cut_path, args, f.dir.file("dump.file"));
      if (args.empty()) {
        EXPECT_EQ(file.result.err, c.message);
        EXPECT_EQ(file.result.status, c.message.empty() ? 0 : 8);
      }
      expect_same(file, run_on_fifo(f, cut, args, f.dir.file("dump.fifo")));
    }
  }
}

}  // namespace
}  // namespace dovix::test
