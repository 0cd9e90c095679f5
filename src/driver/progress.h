#pragma once

// The status line of a long run on a terminal: records and octets done (of the file's
// size, where it has one), the rate and the time left, on standard error, redrawn at most
// twice a second once the run has taken a second. Erased before each record's output and
// at the end, so that nothing else ever shares its line. Never drawn when standard error
// is no terminal: logs and scripts see the run's bytes alone.

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace dovix {

class Progress {
 public:
  // `total` octets of input, or -1 when unknown (a stream). Draws on `terminal` only when
  // `enabled` and it is a terminal.
  Progress(std::FILE* terminal, bool enabled, std::int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Before a record's output is written: the line goes.
  void clear();
  // Whether the line is ever drawn.
  bool drawing() const { return terminal_ != nullptr; }
  // After a record that ends at input offset `end`: the line may come back.
  void after_record(std::int64_t end);

 private:
  void erase();

  std::FILE* terminal_ = nullptr;  // null when not drawing
  std::int64_t total_ = -1;
  std::int64_t records_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
  std::chrono::duration<double> delay_{1.0};
  bool shown_ = false;
  bool drawn_once_ = false;
};

}  // namespace dovix
