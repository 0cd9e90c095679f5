// The manual page's table of exit statuses and messages against the program's table of
// failures, both ways, so that neither can change without the other.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/failure.h"

namespace dovix {
namespace {

// The EXIT STATUS section as plain text, one entry per status: macros, quotes and the
// quotation-mark escapes dropped, white space collapsed.
std::map<int, std::string> manual_statuses() {
  std::ifstream in(DOVIX_SOURCE_DIR "/man/dovix.1");
  std::string line;
  bool inside = false;
  int status = -1;
  std::map<int, std::string> text;
  std::smatch m;
  while (std::getline(in, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inside = line == ".SH EXIT STATUS";
      continue;
    }
    if (!inside) continue;
    if (std::regex_match(line, m, std::regex(R"(\.B (\d+))"))) {
      status = std::stoi(m[1]);
      continue;
    }
    line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
    line = std::regex_replace(line, std::regex(R"(\\\(lq)"), "<");
    line = std::regex_replace(line, std::regex(R"(\\\(rq)"), ">");
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex("\""), "");
    text[status] += line + " ";
  }
  for (auto& [s, t] : text) t = std::regex_replace(t, std::regex(R"(\s+)"), " ");
  return text;
}

const std::regex conversion(R"(%[-0-9.]*l*[a-z])");

std::string collapse(const std::string& s) {
  std::string t = std::regex_replace(s, std::regex(R"(\s+)"), " ");
  t = std::regex_replace(t, std::regex(" :"), ":");
  t = std::regex_replace(t, std::regex(R"(^ | $)"), "");
  return t;
}

TEST(FailureTable, EveryMessageIsInTheManualUnderItsStatus) {
  const std::map<int, std::string> manual = manual_statuses();
  ASSERT_TRUE(manual.count(status_failure)) << "no EXIT STATUS entry for 8";
  for (const FailureEntry& entry : failure_table) {
    SCOPED_TRACE(entry.format);
    ASSERT_TRUE(manual.count(entry.status)) << "status " << entry.status << " not in the manual";
    const std::string& text = manual.at(entry.status);
    if (entry.kind == Failure::usage) {
      EXPECT_NE(text.find("the usage text"), std::string::npos);
      continue;
    }
    // Every literal piece of the message, between its printf conversions.
    const std::string format = entry.format;
    std::sregex_token_iterator piece(format.begin(), format.end(), conversion, -1), end;
    for (; piece != end; ++piece) {
      const std::string literal = collapse(*piece);
      if (!literal.empty()) {
        EXPECT_NE(text.find(literal), std::string::npos) << literal;
      }
    }
  }
}

TEST(FailureTable, EveryQuotedManualMessageIsAFailureOfItsStatus) {
  const std::map<int, std::string> manual = manual_statuses();
  int quoted = 0;
  for (const auto& [status, text] : manual) {
    if (status == status_grid_mismatch) continue;  // a report, not a failure
    const std::regex quote("<([^>]*)>");
    for (std::sregex_iterator q(text.begin(), text.end(), quote), end; q != end; ++q) {
      const std::string message = collapse((*q)[1]);
      // Quoted octets ("7777") are no message.
      if (std::regex_match(message, std::regex("[0-9]+"))) continue;
      ++quoted;
      bool known = false;
      for (const FailureEntry& entry : failure_table) {
        // Each conversion of the format stands for one word in the manual.
        std::string pattern;
        const std::string format = collapse(entry.format);
        std::sregex_token_iterator piece(format.begin(), format.end(), conversion, {-1, 0});
        for (std::sregex_token_iterator end_piece; piece != end_piece; ++piece) {
          const std::string p = *piece;
          pattern += std::regex_match(p, conversion)
                         ? R"(\S+)"
                         : std::regex_replace(p, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
        }
        // A message is quoted whole, or a line of it alone.
        if (entry.status == status && (std::regex_match(message, std::regex(pattern)) ||
                                       format.find(message) != std::string::npos)) {
          known = true;
        }
      }
      EXPECT_TRUE(known) << "status " << status << ": \"" << message << "\" is in no table entry";
    }
  }
  EXPECT_GT(quoted, 10);
}

}  // namespace
}  // namespace dovix
