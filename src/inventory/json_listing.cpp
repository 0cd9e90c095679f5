#include "inventory/json_listing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "identity/record_identity.h"

namespace dovix {

namespace {

bool plain(unsigned char octet) {
  return octet >= 0x20 && octet < 0x7F && octet != '"' && octet != '\\';
}

// Writes into a block sized for the key before it is written: a listing line is built
// with plain copies, not with the checks of a string's appends.
class JsonText {
 public:
  explicit JsonText(std::string& line) : line_(line) {}
  ~JsonText() { line_.resize(used_); }
  JsonText(const JsonText&) = delete;
  JsonText& operator=(const JsonText&) = delete;

  // Room for `octets` more.
  void reserve(std::size_t octets) {
    if (line_.size() < used_ + octets) line_.resize(2 * (used_ + octets));
  }
  void put(char c) { line_[used_++] = c; }
  void put(std::string_view text) {
    std::memcpy(line_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  template <class Number>
  void put_number(Number value) {
    char* start = line_.data() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(start, start + 32, value).ptr - start);
  }
  // A JSON string: at most 6 octets for each of `text` (\u00XX).
  void put_string(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    put('"');
    std::size_t i = 0;
    while (i < text.size()) {
      // The run of octets that need no escape goes in at once.
      std::size_t run = i;
      while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
      put(text.substr(i, run - i));
      if (run == text.size()) break;
      const auto octet = static_cast<unsigned char>(text[run]);
      if (octet == '"' || octet == '\\') {
        put('\\');
        put(static_cast<char>(octet));
      } else {
        put("\\u00");
        put(hex[octet >> 4]);
        put(hex[octet & 0x0F]);
      }
      i = run + 1;
    }
    put('"');
  }

 private:
  std::string& line_;
  std::size_t used_ = line_.size();
};

}  // namespace

void append_json_object(std::string& line, const RecordKeys& keys) {
  JsonText json(line);
  json.reserve(1);
  json.put('{');
  bool first = true;
  for (const Key& key : keys.keys()) {
    // The name, its quotes, the colon and comma, and the longest number or text.
    json.reserve(key.name.size() + 8 + std::max<std::size_t>(32, 6 * key.text.size() + 2));
    if (!first) json.put(',');
    first = false;
    // Key names are ecCodes' identifiers: nothing to escape.
    json.put('"');
    json.put(key.name);
    json.put("\":");
    switch (key.type) {
      case Key::Type::integer:
        json.put_number(key.integer);
        break;
      case Key::Type::real:
        if (std::isfinite(key.real)) {
          json.put_number(key.real);
        } else {
          json.put("null");
        }
        break;
      case Key::Type::text:
        json.put_string(key.text);
        break;
      case Key::Type::missing:
        json.put("null");
        break;
    }
  }
  json.reserve(1);
  json.put('}');
}

void print_json_record(std::FILE* out, const RecordSections& sections, const GridSize& grid,
                       std::int64_t record_number, std::int64_t record_position) {
  // Kept from record to record for their room.
  thread_local RecordKeys keys;
  thread_local std::string line;
  record_identity(sections, grid, record_number, record_position, keys);
  line.clear();
  append_json_object(line, keys);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace dovix
