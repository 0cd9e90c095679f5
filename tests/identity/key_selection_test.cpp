// The selection of records by key: values read against each key's type, the clauses
// together, and the names -w knows against the keys the listing gives.

#include "identity/key_selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dovix/archive.h"
#include "support/shared_data.h"

namespace dovix {
namespace {

TEST(KeySelection, ValuesAreReadAgainstTheKeysType) {
  RecordKeys keys;
  keys.add_integer("level", 500);
  keys.add_real("latitudeOfFirstGridPointInDegrees", 87.5);
  keys.add_text("shortName", "t");
  keys.add_missing("number");
  struct Case {
    const char* key;
    const char* value;
    bool has;
  };
  const Case cases[] = {
      {"level", "500", true},
      {"level", "+500", true},
      {"level", "0500", true},
      {"level", "500.0", false},
      {"level", "5e2", false},
      {"level", "50", false},
      {"level", " 500", false},
      {"latitudeOfFirstGridPointInDegrees", "87.5", true},
      {"latitudeOfFirstGridPointInDegrees", "87.50", true},
      {"latitudeOfFirstGridPointInDegrees", "87.5x", false},
      {"shortName", "t", true},
      {"shortName", "T", false},
      {"shortName", "t ", false},
      {"number", "MISSING", true},
      {"number", "0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_has_value(*keys.find(c.key), c.value), c.has) << c.key << "=" << c.value;
  }
  // Every clause must pass; alternatives within one; != passes a record without the key.
  auto pass = [&](std::vector<KeyClause> clauses) { return keys_pass(keys, clauses); };
  EXPECT_TRUE(pass({{"level", true, {"850", "500"}}, {"shortName", true, {"t"}}}));
  EXPECT_FALSE(pass({{"level", true, {"500"}}, {"shortName", true, {"u", "v"}}}));
  EXPECT_TRUE(pass({{"shortName", false, {"u", "v"}}}));
  EXPECT_FALSE(pass({{"shortName", false, {"u", "t"}}}));
  EXPECT_FALSE(pass({{"paramId", true, {"130"}}}));
  EXPECT_TRUE(pass({{"paramId", false, {"130"}}}));
}

// Every key that some record of the shared data has in the listing can be selected on.
TEST(KeySelection, EveryListingKeyIsKnown) {
  const std::filesystem::path data = test::shared_data_dir();
  if (!std::filesystem::exists(data / "generated")) {
    DOVIX_PEER_MISSING("no shared data at " + data.string() + " (set DOVIX_SHARED_DIR)");
  }
  int records = 0;
  for (const char* folder : {"generated", "real"}) {
    for (const auto& entry : std::filesystem::directory_iterator(data / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".txt" || ext == ".md") continue;
      const Archive archive = Archive::open(entry.path().string());
      for (std::size_t i = 0; i < archive.size(); ++i) {
        ++records;
        for (const KeyValue& key : archive.record(i).keys()) {
          EXPECT_TRUE(listing_key(key.name)) << key.name << " of " << entry.path();
        }
      }
    }
  }
  EXPECT_GT(records, 800);
  EXPECT_FALSE(listing_key("step"));
  EXPECT_FALSE(listing_key(""));
}

}  // namespace
}  // namespace dovix
