/*
 * Keeps one status line on a terminal, redrawn in place as records are finished. Each call of
 * after_record() counts a record, but draws only once the delay has passed and then at most every
 * half second. The line stays until it is erased, by clear() or at the latest by the destructor.
 */
#include "driver/progress.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dovix {

namespace {

// How long a run goes before its line appears: DOVIX_PROGRESS_DELAY seconds (1 when unset).
double progress_delay() {
  const char* text = std::getenv("DOVIX_PROGRESS_DELAY");
  if (!text || !*text) return 1.0;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  // "2.5" is taken as it is; "2s", "-1" and "nan" fall back to 1.
  return *end == '\0' && seconds >= 0 ? seconds : 1.0;
}

std::string mebibytes(std::int64_t octets) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(octets) / (1 << 20));
  return text;
}

}  // namespace

Progress::Progress(std::FILE* terminal, bool enabled, std::int64_t total)
    : total_(total), start_(std::chrono::steady_clock::now()), delay_(progress_delay()) {
  // Otherwise terminal_ is left unset: records are still counted, but nothing is drawn or erased.
  if (enabled && terminal && isatty(fileno(terminal))) terminal_ = terminal;
  last_draw_ = start_;
}

Progress::~Progress() {
  erase();
}

void Progress::erase() {
  if (!shown_) return;
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

void Progress::clear() {
  erase();
}

void Progress::after_record(std::int64_t end) {
  ++records_;
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::duration<double> elapsed = now - start_;
  if (elapsed < delay_) return;
  // The first line is exempt from the half-second gap, as last_draw_ then holds the start time.
  if (drawn_once_ && now - last_draw_ < std::chrono::milliseconds(500)) return;
  drawn_once_ = true;
  last_draw_ = now;
  // With a delay of 0 the elapsed time may be 0, which must not become a divisor.
  const double seconds = elapsed.count() > 0 ? elapsed.count() : 1e-9;
  const double rate = static_cast<double>(end) / seconds;
  std::string line = "dovix: " + std::to_string(records_) + " records, " + mebibytes(end);
  if (total_ > 0) {
    char part[96];
    const double done = static_cast<double>(end) / static_cast<double>(total_);
    std::snprintf(part, sizeof part, " of %s (%.0f%%)", mebibytes(total_).c_str(), 100 * done);
    line += part;
  }
  char tail[96];
  std::snprintf(tail, sizeof tail, ", %.1f MiB/s", rate / (1 << 20));
  line += tail;
  if (total_ > 0 && rate > 0 && end < total_) {
    // With 210 MiB to go at 50 MiB/s, 4.2 + 0.5 = 4.7 prints as 5.
    std::snprintf(tail, sizeof tail, ", %.0f s left",
                  static_cast<double>(total_ - end) / rate + 0.5);
    line += tail;
  }
  // The escape sequence clears what a longer previous line would leave behind.
  std::fputs(("\r" + line + "\033[K").c_str(), terminal_);
  std::fflush(terminal_);
  shown_ = true;
}

}  // namespace dovix
