#pragma once

// Helpers for the listing tests: a record built by the test builder and split as the record
// loop splits it (BufferedRecord), and the text a listing writes to a stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/buffered_record.h"

namespace dovix::test {

// What `print` writes to the stream it is given.
template <typename Print>
std::string captured(Print&& print) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  if (!stream) return "<no stream>";
  print(stream);
  std::fclose(stream);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace dovix::test
