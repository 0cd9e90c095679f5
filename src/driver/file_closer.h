#pragma once

#include <cstdio>
#include <memory>

namespace dovix {

// Closes a stream the run opened; standard input, which the run was given, stays open.
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace dovix
