#include "driver/failure.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace dovix {

namespace {

static_assert([] {
  for (std::size_t i = 0; i < std::size(failure_table); ++i) {
    if (static_cast<std::size_t>(failure_table[i].kind) != i) return false;
  }
  return true;
}());

std::string format_message(Failure kind, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  const char* format = failure_entry(kind).format;
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

}  // namespace

std::string failure_message(Failure kind, ...) {
  std::va_list args;
  va_start(args, kind);
  std::string text = format_message(kind, args);
  va_end(args);
  return text;
}

void fail(Failure kind, ...) {
  std::va_list args;
  va_start(args, kind);
  std::string text = format_message(kind, args);
  va_end(args);
  throw RunFailure{failure_entry(kind).status, std::move(text)};
}

}  // namespace dovix
