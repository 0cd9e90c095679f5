// The JSON text of a record's keys, and the parameter names of -names in the listings.

#include "inventory/json_listing.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "inventory/inventory_lines.h"
#include "inventory/listing_names.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"

namespace dovix::test {
namespace {

// Each case adds keys to an empty set and compares the complete JSON object, so spacing, key order
// and number format are all fixed here.
TEST(JsonListing, TypesAndEscapes) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*add)(RecordKeys&);
    const char* json;
  };
  // The expected texts are raw strings, so a backslash in them is one the output must contain.
  // Infinity becomes null because JSON has no such number. Octets of 0x80 and more are escaped one
  // by one, which keeps the output ASCII whatever encoding the text had.
  const Case cases[] = {
      {"ints in decimal", [](RecordKeys& k) { k.add_integer("n", -758982); }, R"({"n":-758982})"},
      {"a whole double without a fraction", [](RecordKeys& k) { k.add_real("x", 90.0); },
       R"({"x":90})"},
      {"millidegrees exactly", [](RecordKeys& k) { k.add_real("x", -119023 / 1000.0); },
       R"({"x":-119.023})"},
      {"the shortest double that reads back", [](RecordKeys& k) { k.add_real("x", 359.438 / 639); },
       R"({"x":0.5625007824726135})"},
      {"MISSING", [](RecordKeys& k) { k.add_missing("level"); }, R"({"level":null})"},
      {"a double that is no number",
       [](RecordKeys& k) { k.add_real("x", std::numeric_limits<double>::infinity()); },
       R"({"x":null})"},
      {"quotes, backslashes and control octets",
       [](RecordKeys& k) { k.add_own_text("e", std::string_view("a\"b\\c\n\x01", 7)); },
       R"({"e":"a\"b\\c\u000a\u0001"})"},
      {"octets past ASCII as their code points",
       [](RecordKeys& k) { k.add_own_text("e", "\x80\xff"); }, R"({"e":"\u0080\u00ff"})"},
      {"keys in the order added",
       [](RecordKeys& k) {
         k.add_integer("record", 1);
         k.add_integer("offset", 0);
         k.add_text("shortName", "2t");
       },
       R"({"record":1,"offset":0,"shortName":"2t"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordKeys keys;
    c.add(keys);
    // The object is appended to the string, so it starts empty here; no line break is added.
    std::string line;
    append_json_object(line, keys);
    EXPECT_EQ(line, c.json);
  }
}

// Looks up the same PDS under both namings. The two names differ only where the table version is
// 128 or more and a short name is known; otherwise the fixed table's name must come back
// unchanged.
TEST(ListingNames, ShortNamesOnlyForLocalTablesThatEcCodesNames) {
  struct Case {
    int centre, subcentre, table, parameter;
    const char* fixed;
    const char* named;
  };
  // In the rows whose name changes, 98 is either the centre or the subcentre, as with centre 74
  // and subcentre 98, where VDDSF becomes 2t.
  const Case cases[] = {
      {74, 98, 128, 167, "VDDSF", "2t"},    // C3S of the UK Met Office
      {98, 0, 128, 39, "VVEL", "swvl1"},    // ECMWF soil moisture
      {98, 0, 140, 251, "v251", "2dfd"},    // wave spectra
      {98, 0, 228, 82, "DSLM", "aco2rec"},  // CAMS
      {78, 98, 172, 228, "PEVAP", "tprate"},
      {7, 0, 2, 11, "TMP", "TMP"},      // WMO table: today's name
      {98, 0, 3, 11, "TMP", "TMP"},     // the same under ECMWF
      {7, 0, 100, 11, "TMP", "TMP"},    // versions below 128 keep it
      {98, 0, 128, 0, "var0", "var0"},  // "unknown" keeps it
      {98, 0, 128, 61, "APCP", "APCP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centre << "/" << c.table << "/" << c.parameter);
    GribRecord r = sample_record();
    // Table version, centre, parameter and subcentre sit in PDS octets 4, 5, 9 and 26; the rest of
    // the sample stays as it is.
    put_u8(r.pds, 4, static_cast<unsigned>(c.table));
    put_u8(r.pds, 5, static_cast<unsigned>(c.centre));
    put_u8(r.pds, 9, static_cast<unsigned>(c.parameter));
    put_u8(r.pds, 26, static_cast<unsigned>(c.subcentre));
    const BufferedRecord b(r);
    // Compares the characters, since two equal names need not share an address.
    EXPECT_STREQ(listing_parameter_name(b.sections.pds, ParameterNaming::fixed_tables), c.fixed);
    EXPECT_STREQ(listing_parameter_name(b.sections.pds, ParameterNaming::short_names), c.named);
  }
}

}  // namespace
}  // namespace dovix::test
