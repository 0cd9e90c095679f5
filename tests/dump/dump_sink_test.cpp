// The dump sink gives the file every octet in order whatever the mix of small items,
// large pieces and octets made in its own memory; each write but the last ends on a page
// boundary of the file; a failed write ends the writing and is reported once.

#include "dump/dump_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_file.h"

namespace dovix {
namespace {

// A small capacity, so that a few items fill it; large items are direct_size or more.
constexpr std::size_t capacity = 4 * 4096;
constexpr std::size_t large = DumpSink::direct_size;

// An item: `size` octets given to put(), or made in room() when `in_room`, of which only
// `used` are taken.
struct Item {
  std::size_t size;
  bool in_room = false;
  std::size_t used = 0;
};

// Octets that tell their place apart: no run of them repeats within a page.
std::string octets_from(std::size_t start, std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((start + i) * 7 % 251);
  return s;
}

// Gives the items to `sink`; returns the octets they should write.
std::string give(DumpSink& sink, const std::vector<Item>& items) {
  std::string expected;
  for (const Item& item : items) {
    const std::string octets = octets_from(expected.size(), item.size);
    if (item.in_room) {
      unsigned char* room = sink.room(item.size);
      std::memcpy(room, octets.data(), item.size);
      sink.took(item.used);
      expected += octets.substr(0, item.used);
    } else {
      sink.put(octets.data(), octets.size());
      expected += octets;
    }
  }
  return expected;
}

const std::vector<std::vector<Item>> kMixes = {
    {},
    {{4}, {large + 3}, {4}},                                        // a block of values
    {{large}, {large}, {1}},                                        // aligned from the start
    {{capacity}, {capacity - 1}, {2}, {3 * capacity + 5}},          // items that fill the memory
    {{1}, {4096, true, 100}, {4096, true, 4096}, {large * 2 + 1}},  // text made in place
    {{10, true, 10}, {capacity - 4096, true, 7}, {5}, {capacity - 4096, true, 12000}},
};

TEST(DumpSink, EveryOctetInOrderWhateverTheMix) {
  for (std::size_t m = 0; m < kMixes.size(); ++m) {
    SCOPED_TRACE(m);
    test::TempFile file({});
    std::string expected;
    {
      DumpSink sink(fileno(file.f), capacity);
      expected = give(sink, kMixes[m]);
      EXPECT_TRUE(sink.flush());
      expected += give(sink, {{3}, {large + 1}});  // left for the sink's end to write
    }
    EXPECT_EQ(file.octets(), expected);
  }
}

TEST(DumpSink, AppendsAfterWhatTheFileHeld) {
  const std::string before = "seven o";
  test::TempFile file(test::Octets(before.begin(), before.end()));
  const int descriptor =
      open(("/proc/self/fd/" + std::to_string(fileno(file.f))).c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(descriptor, 0);
  std::string expected;
  {
    DumpSink sink(descriptor, capacity);
    expected = give(sink, kMixes[3]);
  }
  close(descriptor);
  EXPECT_EQ(file.octets(), before + expected);
}

// A datagram socket keeps each write apart, so the reader sees where every write ends.
std::vector<std::size_t> write_lengths(const std::vector<Item>& items, std::string& received,
                                       std::string& expected) {
  int ends[2];
  EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
  std::vector<std::size_t> lengths;
  std::thread reader([&] {
    std::vector<char> message(4 * large);
    for (;;) {
      const ssize_t n = recv(ends[1], message.data(), message.size(), 0);
      if (n <= 0) break;
      lengths.push_back(static_cast<std::size_t>(n));
      received.append(message.data(), static_cast<std::size_t>(n));
    }
  });
  {
    DumpSink sink(ends[0], capacity);
    expected = give(sink, items);
  }
  close(ends[0]);
  reader.join();
  close(ends[1]);
  return lengths;
}

TEST(DumpSink, EveryWriteButTheLastEndsOnAPage) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t m = 1; m < kMixes.size(); ++m) {
    SCOPED_TRACE(m);
    std::string received, expected;
    const std::vector<std::size_t> lengths = write_lengths(kMixes[m], received, expected);
    EXPECT_EQ(received, expected);
    ASSERT_FALSE(lengths.empty());
    std::size_t end = 0;
    for (std::size_t k = 0; k + 1 < lengths.size(); ++k) {
      end += lengths[k];
      EXPECT_EQ(end % page, 0u) << "write " << k << " of " << lengths.size();
    }
  }
  // A large piece after a length word goes out in one write with it, not in two.
  std::string received, expected;
  const std::vector<std::size_t> lengths =
      write_lengths({{4}, {2 * large}, {4}}, received, expected);
  EXPECT_EQ(lengths, (std::vector<std::size_t>{2 * large, 8}));
}

TEST(DumpSink, AFailedWriteEndsTheWritingAndStaysReported) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  DumpSink sink(full, capacity);
  sink.put("abcd", 4);
  EXPECT_FALSE(sink.failed());  // held, not yet written
  const std::string piece(large, 'x');
  sink.put(piece.data(), piece.size());
  EXPECT_TRUE(sink.failed());
  // Later items are dropped; the room stays usable and the end still says it failed.
  give(sink, kMixes[4]);
  EXPECT_FALSE(sink.flush());
  EXPECT_TRUE(sink.failed());
  close(full);
}

}  // namespace
}  // namespace dovix
