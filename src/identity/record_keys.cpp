/*
 * Keeps the texts made for a record in fixed slots and answers lookups by name. add_decimal_text
 * goes through add_own_text, which copies into a slot before the key takes its view, and the typed
 * lookups all go through find.
 */
#include "identity/record_keys.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace dovix {

void RecordKeys::add_own_text(std::string_view name, std::string_view text) {
  // Eight texts at most are made for a record; a ninth would be a programming error, and
  // takes the last slot again rather than write past the array.
  auto& slot = owned_[std::min(owned_used_, owned_slots - 1)];
  if (owned_used_ < owned_slots) ++owned_used_;
  const std::size_t n = std::min(text.size(), slot.size());
  std::memcpy(slot.data(), text.data(), n);
  add_text(name, std::string_view(slot.data(), n));
}

void RecordKeys::add_decimal_text(std::string_view name, std::int64_t value) {
  // A 64-bit number needs at most 20 characters, so to_chars cannot fail here. It writes no NUL;
  // the length comes from `end`.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  add_own_text(name, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// A linear search in listing order: if a name was added twice, the first entry answers.
const Key* RecordKeys::find(std::string_view name) const {
  for (const Key& key : keys_) {
    if (name == key.name) return &key;
  }
  return nullptr;
}

std::int64_t RecordKeys::integer(std::string_view name, std::int64_t fallback) const {
  const Key* key = find(name);
  return key && key->type == Key::Type::integer ? key->integer : fallback;
}

double RecordKeys::real(std::string_view name, double fallback) const {
  const Key* key = find(name);
  if (key && key->type == Key::Type::real) return key->real;
  // An integer key answers as a double too; integer() does not convert the other way.
  if (key && key->type == Key::Type::integer) return static_cast<double>(key->integer);
  return fallback;
}

std::string_view RecordKeys::text(std::string_view name, std::string_view fallback) const {
  const Key* key = find(name);
  return key && key->type == Key::Type::text ? key->text : fallback;
}

}  // namespace dovix
