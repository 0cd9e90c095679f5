/*
 * Checks the two text writers that close an inventory line: PDStimes, which words the time range
 * with P1, P2 and the unit, and EC_ext, which names the ECMWF stream. Both write to a stream that
 * the tests capture as a string. PDStimes has a fallback text for time ranges it doesn't word,
 * while EC_ext writes nothing at all, prefix and suffix included, when the PDS is too short or
 * from another centre.
 */
#include "inventory/time_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/listing_fixture.h"
#include "support/grib_builder.h"

namespace dovix {
namespace {

std::string time_text(int time_range, int p1, int p2, int unit) {
  return test::captured([&](std::FILE* out) { PDStimes(out, time_range, p1, p2, unit); });
}

TEST(PdsTimes, TextOfEveryTimeRange) {
  struct Case {
    int time_range, p1, p2, unit;
    const char* text;
  };
  // A P1 of zero turns a forecast into "anl:" for several ranges, but not for range 10, which
  // prints "0hr fcst:". Range 10 joins both octets into one number: 1 * 256 + 8 = 264 and 2 * 256
  // + 232 = 744. Ranges 123 and 124 add a start time when P1 isn't zero.
  const std::vector<Case> cases = {
      {0, 0, 0, 1, "anl:"},
      {0, 0, 9, 1, "anl:"},
      {0, 6, 0, 1, "6hr fcst:"},
      {1, 0, 0, 1, "anl:"},
      {1, 12, 0, 1, "12hr fcst:"},
      {2, 0, 6, 1, "valid 0-6hr:"},
      {3, 0, 6, 1, "0-6hr ave:"},
      {4, 0, 6, 1, "0-6hr acc:"},
      {4, 255, 255, 1, "255-255hr acc:"},
      {5, 0, 6, 1, "0-6hr diff:"},
      {10, 1, 8, 1, "264hr fcst:"},
      {10, 0, 0, 1, "0hr fcst:"},
      {10, 2, 232, 1, "744hr fcst:"},
      {51, 1, 2, 3, "anl:clim mean 1 2mon:"},
      {113, 0, 6, 1, "anl:ave@6hr:"},
      {113, 6, 6, 1, "6hr fcst:ave@6hr:"},
      {114, 0, 6, 1, "anl:acc@6hr:"},
      {114, 6, 6, 1, "6hr fcst:acc@6hr:"},
      {115, 0, 24, 1, "ave of fcst:0 to 24hr:"},
      {116, 0, 24, 1, "acc of fcst:0 to 24hr:"},
      {118, 0, 24, 1, "anl:var@24hr:"},
      {118, 6, 24, 1, "6hr fcst:var@24hr:"},
      {123, 0, 24, 1, "anl:ave@24hr:"},
      {123, 12, 24, 1, "anl:start@ 12hr:ave@24hr:"},
      {124, 0, 24, 1, "anl:acc@24hr:"},
      {124, 12, 24, 1, "anl:start@ 12hr:acc@24hr:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(time_text(c.time_range, c.p1, c.p2, c.unit), c.text);
  }
}

TEST(PdsTimes, TimeRangesWithoutTextSayTimeUnknown) {
  // Must name the same time ranges as the table in the test above; a range worded in one place and
  // not the other fails here.
  const std::vector<int> listed = {0, 1, 2, 3, 4, 5, 10, 51, 113, 114, 115, 116, 118, 123, 124};
  for (int tr = 0; tr < 256; ++tr) {
    const bool has_text = std::find(listed.begin(), listed.end(), tr) != listed.end();
    const std::string text = time_text(tr, 3, 9, 1);
    if (has_text) {
      EXPECT_NE(text, "time?:") << tr;
    } else {
      EXPECT_EQ(text, "time?:") << tr;
    }
  }
}

TEST(PdsTimes, UnitSuffixes) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "min"},     {1, "hr"}, {2, "d"}, {3, "mon"}, {4, "yr"}, {5, "decade"}, {6, "normal"},
      {7, "century"}, {8, ""},   {10, ""}, {11, ""},   {254, ""}, {255, ""},
  };
  for (const auto& [unit, suffix] : cases) {
    SCOPED_TRACE(unit);
    // P1 is 2 because zero would give "anl:", which shows no unit. A span prints its unit once,
    // after the second number.
    EXPECT_EQ(time_text(0, 2, 0, unit), "2" + suffix + " fcst:");
    EXPECT_EQ(time_text(4, 1, 3, unit), "1-3" + suffix + " acc:");
  }
  EXPECT_EQ(time_text(51, 1, 2, 10), "anl:clim mean 1 2:");
}

// A PDS of `length` octets (stored in octets 1-3) from `centre` with octets 44-45 set;
// the vector always reaches octet 45, as the record buffer's slack does.
test::Octets pds_with_stream(int length, int centre, int octet44, int octet45) {
  test::Octets pds = test::default_pds(length < 45 ? 45 : length);
  // Replaces the stored length while the vector keeps at least 45 octets. In the 28-octet case
  // octets 44-45 are present in memory, yet the stored length says they aren't part of the PDS.
  test::put_u24(pds, 1, static_cast<unsigned>(length));
  test::put_u8(pds, 5, static_cast<unsigned>(centre));
  test::put_u8(pds, 44, static_cast<unsigned>(octet44));
  test::put_u8(pds, 45, static_cast<unsigned>(octet45));
  return pds;
}

TEST(EcExt, StreamTextBetweenPrefixAndSuffix) {
  struct Case {
    int length, centre, octet44, octet45;
    const char* prefix;
    const char* suffix;
    const char* text;
  };
  // Octets 44-45 form one number: 4 and 19 are 4 * 256 + 19 = 1043, 4 and 46 are 1070, 4 and 47
  // are 1071. An unlisted number such as 1025 still gets a text. Lengths 45 and 44 mark the limit,
  // since octet 45 must lie within the PDS.
  const std::vector<Case> cases = {
      {52, 98, 4, 19, "", ":", "mon mean:"},
      {52, 98, 4, 46, "", ":", "mon (co)var:"},
      {52, 98, 4, 47, "", ":", "mon mean from daily:"},
      {52, 98, 4, 1, "", ":", "ECMWF stream?:"},
      {52, 98, 4, 19, "<", "> ", "<mon mean> "},
      {52, 98, 4, 1, "", " ", "ECMWF stream? "},
      // Sign and magnitude: 0x84 0x13 is -1043, not a monthly mean.
      {52, 98, 132, 19, "", ":", "ECMWF stream?:"},
      {52, 98, 0, 0, "", ":", "ECMWF stream?:"},
      {45, 98, 4, 19, "", ":", "mon mean:"},
      {44, 98, 4, 19, "", ":", ""},
      {28, 98, 4, 19, "", ":", ""},
      {45, 7, 4, 19, "", ":", ""},
      {52, 97, 4, 19, "", ":", ""},
      {120, 74, 4, 197, "", ":", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.centre) + " " +
                 std::to_string(c.octet44) + "," + std::to_string(c.octet45));
    const test::Octets pds = pds_with_stream(c.length, c.centre, c.octet44, c.octet45);
    EXPECT_EQ(test::captured([&](std::FILE* out) { EC_ext(out, pds.data(), c.prefix, c.suffix); }),
              c.text);
  }
}

}  // namespace
}  // namespace dovix
