#include "inventory/json_listing.h"

#include <charconv>
#include <cmath>

#include "identity/record_identity.h"

namespace dovix {

namespace {

void append_string(std::string& line, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  line += '"';
  for (const char c : text) {
    const auto octet = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (octet < 0x20 || octet >= 0x7F) {
      line += "\\u00";
      line += hex[octet >> 4];
      line += hex[octet & 0x0F];
    } else {
      line += c;
    }
  }
  line += '"';
}

template <class Number>
void append_number(std::string& line, Number value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  line.append(digits, end);
}

}  // namespace

void append_json_object(std::string& line, const RecordKeys& keys) {
  line += '{';
  bool first = true;
  for (const Key& key : keys.keys()) {
    if (!first) line += ',';
    first = false;
    append_string(line, key.name);
    line += ':';
    switch (key.type) {
      case Key::Type::integer:
        append_number(line, key.integer);
        break;
      case Key::Type::real:
        if (std::isfinite(key.real)) {
          append_number(line, key.real);
        } else {
          line += "null";
        }
        break;
      case Key::Type::text:
        append_string(line, key.text);
        break;
      case Key::Type::missing:
        line += "null";
        break;
    }
  }
  line += '}';
}

void print_json_record(std::FILE* out, const RecordSections& sections, std::int64_t record_number,
                       std::int64_t record_position) {
  // Kept from record to record for their room.
  thread_local RecordKeys keys;
  thread_local std::string line;
  record_identity(sections, record_number, record_position, keys);
  line.clear();
  append_json_object(line, keys);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace dovix
