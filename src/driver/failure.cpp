/*
 * Turns a kind of failure and its arguments into the message and exit status that end a run.
 * fail() calls make_failure, which takes the status from the table and has format_failure walk the
 * format, passing each conversion to append_argument. Text arguments are held as pointers, so the
 * message is built in full while the caller's strings still exist.
 */
#include "driver/failure.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace dovix {

namespace {

// failure_entry uses the kind as an index, so a row out of place would give another failure's
// message and status; here it stops the build.
static_assert([] {
  for (std::size_t i = 0; i < std::size(failure_table); ++i) {
    if (static_cast<std::size_t>(failure_table[i].kind) != i) return false;
  }
  return true;
}());

// Appends one conversion: `flags` holds its flags and width, `conversion` its letter.
void append_argument(std::string& text, const std::string& flags, char conversion,
                     const FailureArgument& argument) {
  char piece[64];
  int n = 0;
  if (conversion == 's' || argument.is_text()) {
    if (!argument.is_text()) {
      // The flags are dropped here: an integer under %s is plain decimal.
      n = std::snprintf(piece, sizeof piece, "%lld", argument.integer());
    } else {
      // The first snprintf only measures; the second may write size() + 1 characters, its
      // terminator landing on the string's own.
      const std::string format = "%" + flags + "s";
      // A text may be longer than the piece: it is appended whole.
      n = std::snprintf(nullptr, 0, format.c_str(), argument.text());
      std::string whole(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
      if (n > 0) std::snprintf(whole.data(), whole.size() + 1, format.c_str(), argument.text());
      text += whole;
      return;
    }
  } else {
    // Integers are held as long long, hence the added ll: %2x with 7 is formatted as %2llx and
    // gives a space and 7.
    const std::string format = "%" + flags + "ll" + conversion;
    n = std::snprintf(piece, sizeof piece, format.c_str(), argument.integer());
  }
  if (n > 0) text.append(piece, static_cast<std::size_t>(n));
}

}  // namespace

std::string format_failure(Failure kind, std::initializer_list<FailureArgument> arguments) {
  const char* format = failure_entry(kind).format;
  const FailureArgument* next = arguments.begin();
  std::string text;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      text += *p++;
      continue;
    }
    ++p;
    if (*p == '%') {
      text += *p++;
      continue;
    }
    // Length modifiers are skipped after the flags, so %lld and %d are treated alike.
    std::string flags;
    while (*p && std::strchr("-+ #0123456789.", *p)) flags += *p++;
    while (*p == 'l' || *p == 'h' || *p == 'z') ++p;
    if (!*p) break;
    const char conversion = *p++;
    // A conversion with no argument left writes nothing, and arguments left over are ignored.
    if (next != arguments.end()) append_argument(text, flags, conversion, *next++);
  }
  return text;
}

RunFailure make_failure(Failure kind, std::initializer_list<FailureArgument> arguments) {
  return RunFailure{failure_entry(kind).status, format_failure(kind, arguments), kind};
}

}  // namespace dovix
