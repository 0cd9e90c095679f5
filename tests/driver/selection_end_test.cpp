// The selection says where a run ends, and the threaded loop asks it as the sequential
// loop does: -d and -p select one record, whatever the thread count.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/parallel/parallel_loop.h"
#include "driver/run_options.h"
#include "driver/selection/record_source.h"
#include "dump/make_dump_writer.h"
#include "support/grib_builder.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::Octets;

// Collects in memory what is written to a FILE. The stream is opened last because it is given the
// addresses of data and size, whose own initialisers must have run by then.
struct MemoryStream {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  ~MemoryStream() {
    // Closing can still update data, so the buffer is freed only afterwards.
    std::fclose(f);
    std::free(data);
  }
  std::string text() {
    // data and size are only brought up to date by a flush or a close.
    std::fflush(f);
    return std::string(data, size);
  }
};

// Records told apart by their parameter (PDS octet 9).
Octets record_of(unsigned parameter) {
  test::GribRecord r = test::sample_record();
  test::put_u8(r.pds, 9, parameter);
  return r.bytes();
}

TEST(SelectionEnd, TheThreadedLoopCopiesTheOneRecordOfDAndP) {
  // Both cases select the middle record, so a loop that started too early or ran on would add r1
  // or r3 to the copy.
  const Octets r1 = record_of(11), r2 = record_of(33), r3 = record_of(34);
  const test::TempFile file(test::concat({r1, r2, r3}));
  struct Case {
    const char* what;
    SelectMode mode;
    std::int64_t dump_record, start_position;
    const char* listed_as;  // -p numbers records from its position on
  };
  const Case cases[] = {
      {"-d 2", select_record, 2, 0, "2:"},
      {"-p at the second record", select_position, 1, static_cast<std::int64_t>(r1.size()), "1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.select_mode = c.mode;
    options.dump_record = c.dump_record;
    options.start_position = c.start_position;
    options.dump_format = dump_grib;
    options.grib_file_name = "f.grb";
    // The cases share one FILE, and the previous one has moved its position.
    std::rewind(file.f);
    InputReader reader(file.f);
    RecordSource source(options, reader, nullptr);
    RecordBuffer buffer;
    // Has to come before the loop, which takes its records from wherever the source stands.
    source.skip_to_dump_record(buffer);
    const auto writer = make_dump_writer(options.dump_format, true, false);
    MemoryStream out, report;
    test::TempFile dump({});
    DumpSink sink(fileno(dump.f));
    const int status =
        work_in_parallel(options, writer.get(), source, {out.f, report.f}, &sink, 3, {});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sink.flush());
    const std::string copy = dump.octets();
    EXPECT_EQ(copy, std::string(r2.begin(), r2.end()));
    const std::string listing = out.text();
    EXPECT_EQ(listing.rfind(c.listed_as + std::to_string(r1.size()) + ":", 0), 0u) << listing;
    // The first newline is also the last character, hence a single line. With an empty listing
    // both sides would equal npos, so it is the prefix check above that rejects that.
    EXPECT_EQ(listing.find('\n'), listing.size() - 1) << "one record listed";
    EXPECT_EQ(report.text(), "");
  }
}

}  // namespace
}  // namespace dovix
