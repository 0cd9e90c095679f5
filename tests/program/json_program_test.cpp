// -json and -names through the program: the record loop's selections, one line a record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/grib_builder.h"
#include "support/run_program.h"

namespace dovix::test {
namespace {

// Only text closed by a line end becomes a line. A remainder after the last one is left out of the
// result and fails the check below; empty text passes and gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line has no line end";
  return lines;
}

// The order of the members matters: `path` is built from `dir`, so `dir` has to be declared before
// it.
struct TwoRecords {
  TempDir dir;
  std::string path = dir.file("f.grb");
  std::size_t second = 0;
  TwoRecords() {
    GribRecord c3s = sample_record();  // UK Met Office for C3S: ECMWF's table 128
    put_u8(c3s.pds, 4, 128);
    put_u8(c3s.pds, 5, 74);
    put_u8(c3s.pds, 9, 167);
    put_u8(c3s.pds, 26, 98);
    const Octets first = c3s.bytes();
    // The 7 is the length of the junk written between the records, and the two must stay equal.
    // With it, the offset of record 2 differs from the length of record 1.
    second = first.size() + 7;
    write_file(path, concat({first, junk(7), sample_record().bytes()}));
  }
};

TEST(JsonProgram, OneObjectARecordThroughEverySelection) {
  const TwoRecords f;
  const std::string at_second = std::to_string(f.second);
  // The comma after the offset pins the whole number: without it, 0 would also match the start of
  // a longer one.
  const std::string first = R"({"record":1,"offset":0,)";
  const std::string second = R"({"record":2,"offset":)" + at_second + ",";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> starts;
  };
  // The -p position is the fifth of the 7 junk octets: the search runs forward to the second
  // record, which then counts as record 1 but keeps its own offset. Under -i the objects follow
  // the order of the list, not of the file.
  const Case cases[] = {
      {{"-json"}, "", {first, second}},
      {{"-json", "-d", "2"}, "", {second}},
      {{"-json", "-p", std::to_string(f.second - 3)},
       "",
       {R"({"record":1,"offset":)" + at_second + ","}},
      {{"-json", "-i"}, "2:" + at_second + "\n1:0:\n", {second, first}},
      {{"-s", "-json"}, "", {first, second}},  // the last listing option wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Without -o, the runs that select records would write to the default name, `dump`.
    std::vector<std::string> args = {f.path, "-o", f.dir.file("dump")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult r = run_dovix(args, c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = lines_of(r.out);
    // Fatal, since the loop indexes `starts` by line.
    ASSERT_EQ(lines.size(), c.starts.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // With position 0, rfind is a prefix test.
      EXPECT_EQ(lines[i].rfind(c.starts[i], 0), 0u) << lines[i];
      EXPECT_EQ(lines[i].back(), '}');
    }
  }
  const std::string c3s = lines_of(run_dovix({f.path, "-json"}).out)[0];
  // One search string for six keys, so their order and adjacency are checked too.
  EXPECT_NE(c3s.find(R"("centre":"egrr","subCentre":98,"table2Version":128,)"
                     R"("indicatorOfParameter":167,"paramId":167,"shortName":"2t",)"),
            std::string::npos);
}

TEST(JsonProgram, NamesChangesOnlyTheNameOfLocalTables) {
  const TwoRecords f;
  for (const std::string mode : {"", "-s", "-v", "-mv"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> args = {f.path};
    if (!mode.empty()) args.push_back(mode);
    const ProgramResult plain = run_dovix(args);
    args.push_back("-names");
    const ProgramResult named = run_dovix(args);
    ASSERT_EQ(named.status, 0);
    // The expected text is the plain listing with one name replaced, so any other difference that
    // -names makes fails.
    std::string wanted = plain.out;
    // Record 1 is VDDSF (parameter 167 of cname5) today, 2t by its table; record 2 is TMP
    // of table 2 either way.
    const std::size_t at = wanted.find("VDDSF");
    ASSERT_NE(at, std::string::npos);
    wanted.replace(at, 5, "2t");
    // A second VDDSF would make the single replacement insufficient.
    EXPECT_EQ(wanted.find("VDDSF"), std::string::npos);
    EXPECT_EQ(named.out, wanted);
  }
}

}  // namespace
}  // namespace dovix::test
