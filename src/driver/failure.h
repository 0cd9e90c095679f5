#pragma once

namespace dovix {

// Exit statuses of the program.
inline constexpr int status_ok = 0;
inline constexpr int status_no_input = 7;
inline constexpr int status_failure = 8;
inline constexpr int status_grid_mismatch = 15;

// Thrown to end the run; the message is already on standard error. Unwinding closes
// (and so flushes) the dump file, so nothing written before the failure is lost.
struct RunFailure {
  int status;
};

// Writes the printf-style message to standard error and ends the run with `status`.
[[noreturn]] void fail(int status, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace dovix
