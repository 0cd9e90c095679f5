// A client of the dovix library: lists the records of a GRIB file (shortName, level and
// byte offset) and prints the mean of one field's values, missing points left out.
//
// usage: list_fields FILE [RECORD]   (RECORD counts from 1; default 1)

#include <dovix/dovix.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Opens a GRIB archive, prints one line for each record from its keys, then decodes a single
// chosen record and averages its points. key_text turns a key of whichever type into printable
// text for that listing. The record number is checked only after the listing, so a bad one still
// prints the whole list before exit status 2.
std::string key_text(const dovix::KeyValue& key) {
  switch (key.type) {
    case dovix::KeyValue::Type::integer:
      return std::to_string(key.integer);
    case dovix::KeyValue::Type::real:
      return std::to_string(key.real);
    case dovix::KeyValue::Type::text:
      return key.text;
    case dovix::KeyValue::Type::missing:
      break;
  }
  return "MISSING";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FILE [RECORD]\n", argv[0]);
    return 2;
  }
  try {
    const dovix::Archive archive = dovix::Archive::open(argv[1]);
    for (std::size_t i = 0; i < archive.size(); ++i) {
      const dovix::Record record = archive.record(i);
      // The question mark stays when a record has no such key.
      std::string name = "?";
      std::string level = "?";
      for (const dovix::KeyValue& key : record.keys()) {
        if (key.name == "shortName") name = key_text(key);
        if (key.name == "level") level = key_text(key);
      }
      std::printf("%lld %s %s %lld\n", static_cast<long long>(record.entry().number), name.c_str(),
                  level.c_str(), static_cast<long long>(record.entry().offset));
    }
    const long chosen = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 1;
    // Text that is not a number parses as 0 and is refused here, and so is the default of 1 on an
    // empty archive. Testing for values below 1 first keeps a negative number from being cast to a
    // huge unsigned one.
    if (chosen < 1 || static_cast<std::size_t>(chosen) > archive.size()) {
      std::fprintf(stderr, "%s holds no record %ld\n", argv[1], chosen);
      return 2;
    }
    const std::vector<float> values = archive.record(static_cast<std::size_t>(chosen - 1)).values();
    double sum = 0;
    long long present = 0;
    for (const float v : values) {
      // Missing points arrive as NaN, and adding just one would turn the whole sum into NaN.
      if (std::isnan(v)) continue;
      sum += v;
      ++present;
    }
    // With no point present the mean prints as NaN, without dividing by zero.
    std::printf("record %ld: %lld of %zu points present, mean %.6g\n", chosen, present,
                values.size(), present > 0 ? sum / static_cast<double>(present) : NAN);
  } catch (const dovix::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return e.status();
  }
  return 0;
}
