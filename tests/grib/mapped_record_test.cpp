// A record mapped from its file: the file's octets with zeros after them, only what the
// file holds, and no SIGBUS when the file shrinks under the mapping.

#include "grib/record_read/mapped_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <thread>
#include <utility>

#include "grib/record_read/record_loader.h"
#include "grib/record_read/record_sections.h"
#include "support/temp_file.h"

namespace dovix {
namespace {

using test::Octets;
using test::TempFile;

constexpr std::int64_t mib = std::int64_t{1} << 20;

Octets random_octets(std::int64_t size) {
  std::mt19937 random(7);
  Octets octets(static_cast<std::size_t>(size));
  for (auto& o : octets) o = static_cast<unsigned char>(random() | 1);  // no zero among them
  return octets;
}

// The record's octets are the file's, and record_slack zeros follow them, wherever the
// record starts and ends within its pages.
TEST(MappedRecord, HoldsTheFileOctetsThenZeros) {
  const Octets file = random_octets(3 * mib + 5000);
  TempFile temp(file);
  const int descriptor = fileno(temp.f);
  struct Case {
    std::int64_t position, length;
  };
  for (const Case c : {Case{0, mib}, Case{1000, 2 * mib + 123}, Case{4096, 2 * mib - 4096},
                       Case{7, 3 * mib + 4993}, Case{4095, 3 * mib}}) {
    MappedRecord record;
    ASSERT_TRUE(record.map(descriptor, c.position, c.length)) << c.position;
    const unsigned char* octets = record.octets();
    for (std::int64_t i = 0; i < c.length; ++i) {
      ASSERT_EQ(octets[i], file[static_cast<std::size_t>(c.position + i)])
          << c.position << " " << i;
    }
    for (std::int64_t i = 0; i < record_slack; ++i) ASSERT_EQ(octets[c.length + i], 0) << i;
    EXPECT_FALSE(record.lost_octets());
  }
}

TEST(MappedRecord, MapsOnlyWholeLargeRecordsOfRegularFiles) {
  const Octets file = random_octets(2 * mib);
  TempFile temp(file);
  MappedRecord record;
  EXPECT_FALSE(record.map(fileno(temp.f), 1, 2 * mib)) << "one octet past the file";
  EXPECT_FALSE(record.map(fileno(temp.f), 0, MappedRecord::smallest - 1)) << "small";
  EXPECT_FALSE(record.map(-1, 0, mib));
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_FALSE(record.map(pipe_ends[0], 0, mib)) << "a pipe";
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_EQ(record.octets(), nullptr);
  EXPECT_TRUE(record.map(fileno(temp.f), 0, 2 * mib));
}

// The pages the file no longer holds read as zeros, and the record says it lost them; the
// next record mapped has lost nothing.
TEST(MappedRecord, FileShrinkingUnderTheMappingGivesZerosNotSigbus) {
  const Octets file = random_octets(4 * mib);
  TempFile temp(file);
  const int descriptor = fileno(temp.f);
  MappedRecord record;
  ASSERT_TRUE(record.map(descriptor, 100, 3 * mib));
  ASSERT_EQ(ftruncate(descriptor, mib), 0);
  // Offsets [mib, 3 mib) are gone; the record's last page, past 3 mib, was read.
  const unsigned char* octets = record.octets();
  for (std::int64_t offset = 100; offset < 3 * mib + 100; ++offset) {
    const bool gone = offset >= mib && offset < 3 * mib;
    ASSERT_EQ(octets[offset - 100], gone ? 0 : file[static_cast<std::size_t>(offset)]) << offset;
  }
  EXPECT_TRUE(record.lost_octets());

  ASSERT_EQ(ftruncate(descriptor, 0), 0);
  ASSERT_EQ(pwrite(descriptor, file.data(), file.size(), 0), static_cast<ssize_t>(file.size()));
  ASSERT_TRUE(record.map(descriptor, 0, 2 * mib));
  EXPECT_EQ(record.octets()[2 * mib - 1], file[2 * mib - 1]);
  EXPECT_FALSE(record.lost_octets());
}

// Records mapped at once (each worker of a run maps its own) are guarded each on its own:
// the file that shrinks loses octets of its record alone, in whichever thread reads it.
TEST(MappedRecord, MappingsAtOnceLoseOnlyTheirOwnPages) {
  const Octets file = random_octets(3 * mib);
  TempFile shrinking(file);
  TempFile kept(file);
  MappedRecord first;
  MappedRecord second;
  MappedRecord third;
  ASSERT_TRUE(first.map(fileno(kept.f), 0, 2 * mib));
  ASSERT_TRUE(second.map(fileno(shrinking.f), 0, 2 * mib));
  ASSERT_TRUE(third.map(fileno(kept.f), mib, 2 * mib));
  ASSERT_EQ(ftruncate(fileno(shrinking.f), 0), 0);
  std::thread reader([&] { EXPECT_EQ(second.octets()[mib], 0); });
  reader.join();
  EXPECT_TRUE(second.lost_octets());
  for (const MappedRecord* record : {&first, &third}) {
    EXPECT_EQ(record->octets()[mib],
              file[static_cast<std::size_t>(record == &first ? mib : 2 * mib)]);
    EXPECT_FALSE(record->lost_octets());
  }
  // A mapping moved keeps its guard: its lost pages are still its own.
  MappedRecord moved(std::move(second));
  EXPECT_TRUE(moved.lost_octets());
  EXPECT_FALSE(first.lost_octets());
}

// Through the loader: a buffer that maps gives the view a buffer that reads gives.
TEST(MappedRecord, LoaderGivesTheViewOfARead) {
  const Octets file = random_octets(3 * mib);
  TempFile temp(file);
  InputReader reader(temp.f);
  RecordBuffer mapping;
  mapping.map_large_records();
  RecordBuffer reading;
  for (const RecordNeed need : {RecordNeed::values, RecordNeed::octets}) {
    const RecordView mapped = load_record(reader, mapping, 4000, 2 * mib, need);
    const RecordView read = load_record(reader, reading, 4000, 2 * mib, need);
    ASSERT_EQ(mapped.available, read.available);
    EXPECT_NE(mapped.octets, mapping.data()) << "not mapped";
    for (std::int64_t i = 0; i < read.available + record_slack; ++i) {
      ASSERT_EQ(mapped.octets[i], read.octets[i]) << i;
    }
  }
  // A record the file cuts short is read, as without the mapping.
  const RecordView cut = load_record(reader, mapping, 2 * mib, 2 * mib, RecordNeed::values);
  EXPECT_EQ(cut.octets, mapping.data());
  EXPECT_EQ(cut.available, mib);
}

}  // namespace
}  // namespace dovix
