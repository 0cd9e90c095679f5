/*
 * Checks the text that levels() writes for a level type and its 16-bit value, reading the output
 * back through a memory stream. One test holds exact texts for each listed type; the other runs
 * over all 256 type numbers and requires silence from the rest. The two lists of types are
 * separate, so a newly described type has to be added to both.
 */
#include "inventory/levels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "inventory/listing_fixture.h"

namespace dovix {
namespace {

std::string level_text(int type, int value) {
  return test::captured([&](std::FILE* out) { levels(out, type, value); });
}

// Packs two one-octet bounds into the value that layer types take, first octet high: octets(50,
// 100) is 50 * 256 + 100 = 12900. Both arguments must lie in 0 to 255, or the first would carry
// into the second.
int octets(int octet11, int octet12) {
  return octet11 * 256 + octet12;
}

TEST(Levels, TextOfEveryListedType) {
  struct Case {
    int type;
    int value;
    const char* text;
  };
  // The extremes 0 and 255 pin down scale and direction. Type 101 multiplies each octet by 10, so
  // 50 and 100 give 500-1000 mb. Type 114 counts down from 475, so 175 gives 300K, and type 121
  // counts down from 1100, so 200 gives 900 mb.
  const std::vector<Case> cases = {
      {1, 0, "sfc"},
      {1, 7, "sfc"},
      {2, 258, "cld base"},
      {3, 0, "cld top"},
      {4, 0, "0C isotherm"},
      {5, 0, "cond lev"},
      {6, 0, "max wind lev"},
      {7, 0, "tropopause"},
      {8, 0, "nom. top"},
      {9, 0, "sea bottom"},
      {10, 0, "atmos col"},
      {12, 0, "low cld bot"},
      {13, 0, "low cld top"},
      {14, 0, "low cld lay"},
      {22, 0, "mid cld bot"},
      {23, 0, "mid cld top"},
      {24, 0, "mid cld lay"},
      {32, 0, "high cld bot"},
      {33, 0, "high cld top"},
      {34, 0, "high cld lay"},
      {100, 500, "500 mb"},
      {100, 0, "0 mb"},
      {100, 65535, "65535 mb"},
      {101, octets(50, 100), "500-1000 mb"},
      {101, octets(0, 255), "0-2550 mb"},
      {102, 4660, "MSL"},
      {103, 2, "2 m above MSL"},
      {103, 30000, "30000 m above MSL"},
      {104, octets(2, 5), "200-500 m above msl"},
      {105, 10, "10 m above gnd"},
      {105, 65535, "65535 m above gnd"},
      {106, octets(0, 10), "0-1000 m above gnd"},
      {107, 9950, "sigma=0.9950"},
      {107, 0, "sigma=0.0000"},
      {107, 10000, "sigma=1.0000"},
      {107, 65535, "sigma=6.5535"},
      {108, octets(100, 95), "sigma 1.00-0.95"},
      {108, octets(0, 255), "sigma 0.00-2.55"},
      {109, 60, "hybrid lev 60"},
      {110, octets(1, 2), "hybrid 1-2"},
      {111, 10, "10 cm down"},
      {112, octets(0, 10), "0-10 cm down"},
      {112, octets(100, 255), "100-255 cm down"},
      {113, 300, "300K"},
      {114, octets(175, 125), "300-350K"},
      {114, octets(0, 255), "475-220K"},
      {115, 30, "30 mb above gnd"},
      {116, octets(30, 0), "30-0 mb above gnd"},
      {116, octets(180, 150), "180-150 mb above gnd"},
      {121, octets(100, 200), "1000-900 mb"},
      {121, octets(255, 0), "845-1100 mb"},
      {200, 0, "atmos col"},
      {212, 0, "low cld bot"},
      {213, 0, "low cld top"},
      {214, 0, "low cld lay"},
      {222, 0, "mid cld bot"},
      {223, 0, "mid cld top"},
      {224, 0, "mid cld lay"},
      {232, 0, "high cld bot"},
      {233, 0, "high cld top"},
      {234, 0, "high cld lay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + ":" + std::to_string(c.value));
    EXPECT_EQ(level_text(c.type, c.value), c.text);
  }
}

TEST(Levels, UnlistedTypesPrintNothing) {
  const std::set<int> listed = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  13,
                                14,  22,  23,  24,  32,  33,  34,  100, 101, 102, 103, 104,
                                105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,
                                121, 200, 212, 213, 214, 222, 223, 224, 232, 233, 234};
  for (int type = 0; type < 256; ++type) {
    // Several values are tried so that silence can't depend on one of them; 4660 is octets 18 and
    // 52, and 65535 fills both octets.
    for (int value : {0, 258, 4660, 65535}) {
      const std::string text = level_text(type, value);
      if (listed.count(type)) {
        EXPECT_NE(text, "") << type;
      } else {
        EXPECT_EQ(text, "") << type << ":" << value;
      }
    }
  }
}

}  // namespace
}  // namespace dovix
