/*
 * Checks the two 256-entry parameter name tables and the lookups over them: k5toa_def from number
 * to name and atok5_def from name to number. The centre picks the table, 98 for the ECMWF names
 * and any other tested value for the common ones. Since some names stand twice in a table, the
 * reverse lookup has a rule of its own, and the tests tie the lookups to the tables entry by
 * entry. A change to a table usually needs the repeat and filler lists here changed with it.
 */
#include "inventory/parameter_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dovix {
namespace {

// One pairing that must hold in both directions, so a number whose name also stands lower in the
// same table can't be listed. That is why the common row ending at 223 stops at 222: 223 is a
// second CWAT and would map back to 76.
struct Lookup {
  int parameter;
  int centre;
  const char* name;
};

// The first and last name of every row of both tables, and the cases where the centre
// decides.
const std::vector<Lookup> kLookups = {
    {0, 7, "var0"},
    {7, 7, "HGT"},
    {8, 7, "DIST"},
    {15, 7, "TMAX"},
    {16, 7, "TMIN"},
    {23, 7, "RDSP3"},
    {24, 7, "var24"},
    {31, 7, "WDIR"},
    {32, 7, "WIND"},
    {39, 7, "VVEL"},
    {40, 7, "DZDT"},
    {47, 7, "DIRC"},
    {48, 7, "SPC"},
    {55, 7, "VAPP"},
    {56, 7, "SATD"},
    {63, 7, "ACPCP"},
    {64, 7, "SRWEQ"},
    {71, 7, "TCDC"},
    {72, 7, "CDCON"},
    {79, 7, "SNOL"},
    {80, 7, "WTMP"},
    {87, 7, "VEG"},
    {88, 7, "SALTY"},
    {95, 7, "UICE"},
    {96, 7, "VICE"},
    {103, 7, "WVPER"},
    {104, 7, "SWDIR"},
    {111, 7, "NSWRS"},
    {112, 7, "NLWRS"},
    {119, 7, "var119"},
    {120, 7, "var120"},
    {127, 7, "IMGD"},
    {128, 7, "MSLSA"},
    {135, 7, "MCONV"},
    {136, 7, "VSSH"},
    {143, 7, "CSNOW"},
    {144, 7, "SOILW"},
    {151, 7, "var151"},
    {152, 7, "var152"},
    {159, 7, "CONDP"},
    {160, 7, "CSUSF"},
    {167, 7, "VDDSF"},
    {168, 7, "NBDSF"},
    {175, 7, "SGLYR"},
    {176, 7, "NLAT"},
    {183, 7, "HGTX"},
    {184, 7, "HGTY"},
    {191, 7, "CBVW"},
    {192, 7, "CBUQ"},
    {199, 7, "STDRH"},
    {200, 7, "SDTZ"},
    {207, 7, "MSTAV"},
    {208, 7, "SFEXC"},
    {215, 7, "TTDIA"},
    {216, 7, "TTRAD"},
    {222, 7, "5WAVH"},
    {224, 7, "PLTRS"},
    {231, 7, "MFLUX"},
    {232, 7, "DTRF"},
    {239, 7, "SNOT"},
    {240, 7, "GLCR"},
    {247, 7, "VDFUA"},
    {248, 7, "VDFVA"},
    {255, 7, "var255"},
    {132, 7, "4LFTX"},
    {147, 7, "U-GWD"},
    {149, 7, "PV___"},
    {221, 7, "SDTRH"},
    {127, 98, "at"},
    {128, 98, "bdv"},
    {135, 98, "wa"},
    {136, 98, "prwa"},
    {143, 98, "prc"},
    {144, 98, "prs"},
    {151, 98, "psl"},
    {152, 98, "logpsl"},
    {159, 98, "v159"},
    {160, 98, "v160"},
    {167, 98, "tas"},
    {168, 98, "tds"},
    {175, 98, "rlds"},
    {176, 98, "rss"},
    {183, 98, "tso3"},
    {184, 98, "mrso3"},
    {191, 98, "orgvew"},
    {192, 98, "orgvns"},
    {193, 98, "orgvnwse"},
    {199, 98, "sfvc"},
    {200, 98, "orgvsg"},
    {207, 98, "cvtz"},
    {208, 98, "cvtt"},
    {215, 98, "cvuu"},
    {216, 98, "cvvz"},
    {223, 98, "cvwq"},
    {224, 98, "cvwu"},
    {231, 98, "hfssi"},
    {232, 98, "hflsi"},
    {239, 98, "prsc"},
    {240, 98, "prsl"},
    {245, 98, "logsfcrf"},
    {247, 98, "taum"},
    {248, 98, "v248"},
    {255, 98, "v255"},
    // Below 127 the ECMWF table is the common one.
    {0, 98, "var0"},
    {11, 98, "TMP"},
    {126, 98, "WMIXE"},
    {126, 7, "WMIXE"},
    // Only centre 98 selects the ECMWF names.
    {127, 0, "IMGD"},
    {127, 97, "IMGD"},
    {127, 99, "IMGD"},
    {127, 255, "IMGD"},
    {127, -98, "IMGD"},
    {255, 354, "var255"},
};

// Centres 97, 99 and -98 sit close to 98 in value or differ by sign, and 354 is 256 + 98, so it
// would select the ECMWF table if the centre were cut to eight bits. For 255 that would show as
// "v255" in place of "var255".
TEST(ParameterNames, LookupsBothWays) {
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(std::to_string(l.parameter) + " centre " + std::to_string(l.centre));
    EXPECT_STREQ(k5toa_def(l.parameter, l.centre), l.name);
    EXPECT_EQ(atok5_def(l.name, l.centre), l.parameter);
  }
}

TEST(ParameterNames, RepeatedNamesMapBackToTheLowestNumber) {
  struct Repeat {
    const char* name;
    int centre;
    int first;
    int second;  // -1: the name stands once in that table
  };
  // CWAT and SNOC stand once for centre 98 because their second places, 223 and 238, lie in the
  // part where the ECMWF table has its own names ("cvwq" and "tgs").
  for (const Repeat& r : std::vector<Repeat>{{"CWAT", 7, 76, 223},
                                             {"SNOC", 7, 78, 238},
                                             {"zg", 98, 129, 156},
                                             {"tgs", 98, 235, 238},
                                             {"CWAT", 98, 76, -1},
                                             {"SNOC", 98, 78, -1}}) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(atok5_def(r.name, r.centre), r.first);
    EXPECT_STREQ(k5toa_def(r.first, r.centre), r.name);
    if (r.second >= 0) {
      EXPECT_STREQ(k5toa_def(r.second, r.centre), r.name);
    }
  }
  // No other name repeats, in either table: every number maps back to itself.
  for (const auto* table : {&cname5, &cname5_ecmwf}) {
    // Keyed by the text of the name, so equal names count together wherever their characters are
    // stored. A count starts at zero when its name is first met.
    std::map<std::string, int> seen;
    for (int i = 0; i < 256; ++i) ++seen[(*table)[i]];
    std::set<std::string> repeated;
    for (const auto& [name, count] : seen) {
      if (count > 1) repeated.insert(name);
    }
    // The table's address tells which one is being walked, and the centre must match it; otherwise
    // the reverse lookup would search the other table.
    const int centre = table == &cname5 ? 7 : 98;
    const std::set<std::string> expected =
        centre == 7 ? std::set<std::string>{"CWAT", "SNOC"} : std::set<std::string>{"tgs", "zg"};
    EXPECT_EQ(repeated, expected);
    for (int i = 0; i < 256; ++i) {
      if (!repeated.count((*table)[i])) {
        EXPECT_EQ(atok5_def((*table)[i], centre), i) << i;
      }
    }
  }
}

TEST(ParameterNames, ReverseLookupIsExactAndTableBound) {
  // Case and trailing blanks count, and a name is found only in the table of its centre: IMGD is
  // entry 127 of the common table, where the ECMWF table has "at". "var256" gives -1 because the
  // number in a filler name isn't parsed; the name must stand in the table, whose last entry is
  // 255.
  EXPECT_EQ(atok5_def("tmp", 7), -1);
  EXPECT_EQ(atok5_def("Tmp", 7), -1);
  EXPECT_EQ(atok5_def("TMP ", 7), -1);
  EXPECT_EQ(atok5_def("IMGD", 98), -1);
  EXPECT_EQ(atok5_def("at", 7), -1);
  EXPECT_EQ(atok5_def("TMP", 98), 11);
  EXPECT_EQ(atok5_def("", 7), -1);
  EXPECT_EQ(atok5_def("var256", 7), -1);
}

// An empty string passes, so the length checks beside the calls are what rule one out.
bool all_of_chars(const std::string& s, const std::string& allowed) {
  return std::all_of(s.begin(), s.end(),
                     [&](char c) { return allowed.find(c) != std::string::npos; });
}

std::string numbered(const char* prefix, int number) {
  std::string name = prefix;
  name += std::to_string(number);
  return name;
}

TEST(ParameterNames, FillersAndCharacters) {
  // Entries without a name of their own carry their number, as in "var77" or "v148", which keeps
  // them unique and lets them map back. Giving such an entry a real name means taking its number
  // out of the set.
  const std::set<int> common_fillers = {0,   4,   5,   24,  77,  118, 119, 120, 150,
                                        151, 152, 154, 180, 225, 230, 236, 255};
  const std::set<int> ecmwf_fillers = {148, 149, 150, 153, 154, 159, 160, 161, 162, 163,
                                       189, 203, 248, 250, 251, 252, 253, 254, 255};
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const std::string common = cname5[i];
    if (common_fillers.count(i)) {
      EXPECT_EQ(common, numbered("var", i));
    } else {
      EXPECT_GE(common.size(), 2u);
      EXPECT_LE(common.size(), 6u);
      // The digits and signs are there for names such as 4LFTX, 5WAVH, U-GWD and PV___.
      EXPECT_TRUE(all_of_chars(common, upper + "12345-_")) << common;
    }
    const std::string ecmwf = cname5_ecmwf[i];
    if (i < 127) {
      EXPECT_EQ(ecmwf, common);
    } else if (ecmwf_fillers.count(i)) {
      EXPECT_EQ(ecmwf, numbered("v", i));
    } else {
      // From 127 up, an ECMWF name that isn't a filler must differ from the common one, so an
      // entry copied over by mistake is caught.
      EXPECT_NE(ecmwf, common);
      EXPECT_GE(ecmwf.size(), 2u);
      EXPECT_LE(ecmwf.size(), 8u);
      EXPECT_TRUE(all_of_chars(ecmwf, lower + "1234")) << ecmwf;
    }
  }
}

}  // namespace
}  // namespace dovix
