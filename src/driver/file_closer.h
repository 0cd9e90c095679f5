#pragma once

#include <cstdio>
#include <memory>

namespace dovix {

// Closes a stream the run opened; standard input, which the run was given, and standard
// output, the dump of -o -, stay open.
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdin && file != stdout) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace dovix
