#pragma once

#include <string>

namespace dovix {

// What became of a record's values.
struct DecodeOutcome {
  enum class Kind {
    decoded,    // the value array holds the record's values
    refused,    // a packing or layout that is not decoded on purpose
    malformed,  // the record's claims do not fit the octets it holds
  };
  Kind kind = Kind::decoded;
  std::string problem;  // refused: the packing; malformed: what does not fit

  static DecodeOutcome refused(std::string what) { return {Kind::refused, std::move(what)}; }
  static DecodeOutcome malformed(std::string what) { return {Kind::malformed, std::move(what)}; }
  bool ok() const { return kind == Kind::decoded; }
};

}  // namespace dovix
