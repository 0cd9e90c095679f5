#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dovix {

// One key of a record as ecCodes names it, with ecCodes' native type: an int, a double or
// a string, or MISSING (every bit of a field that can be missing is 1).
struct Key {
  enum class Type : std::uint8_t { integer, real, text, missing };
  std::string_view name;
  Type type = Type::missing;
  std::int64_t integer = 0;
  double real = 0;
  std::string_view text;
};

// The keys of one record in the listing's order. Texts are the tables' own strings or held
// here (a few short ones a record: decimals, stepRange, experimentVersionNumber), so a
// RecordKeys is neither copied nor moved while its keys are in use.
class RecordKeys {
 public:
  RecordKeys() { keys_.reserve(96); }
  RecordKeys(const RecordKeys&) = delete;
  RecordKeys& operator=(const RecordKeys&) = delete;

  void clear() {
    keys_.clear();
    owned_used_ = 0;
  }
  void add_integer(std::string_view name, std::int64_t value) {
    keys_.push_back({name, Key::Type::integer, value, 0, {}});
  }
  void add_real(std::string_view name, double value) {
    keys_.push_back({name, Key::Type::real, 0, value, {}});
  }
  void add_text(std::string_view name, std::string_view table_text) {
    keys_.push_back({name, Key::Type::text, 0, 0, table_text});
  }
  void add_missing(std::string_view name) { keys_.push_back({name, Key::Type::missing, 0, 0, {}}); }
  // A text made for this record: copied (cut to 47 octets) into the RecordKeys.
  void add_own_text(std::string_view name, std::string_view text);
  void add_decimal_text(std::string_view name, std::int64_t value);

  const std::vector<Key>& keys() const { return keys_; }
  // The key of that name, or null when the record does not define it.
  const Key* find(std::string_view name) const;
  // Typed lookups: `fallback` when the key is absent, MISSING or of another type.
  std::int64_t integer(std::string_view name, std::int64_t fallback = 0) const;
  double real(std::string_view name, double fallback = 0) const;
  std::string_view text(std::string_view name, std::string_view fallback = {}) const;

 private:
  static constexpr std::size_t owned_slots = 8;
  std::vector<Key> keys_;
  std::array<std::array<char, 48>, owned_slots> owned_{};
  std::size_t owned_used_ = 0;
};

}  // namespace dovix
