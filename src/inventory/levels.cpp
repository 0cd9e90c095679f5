/*
 * Turns a level type and its 16-bit value into readable text on a stream. Types with a fixed
 * wording are looked up first and ignore the value; the rest go through a switch that scales the
 * value, or its two octets, into units. A type found in neither prints nothing, so the caller's
 * separators then enclose an empty field.
 */
#include "inventory/levels.h"

#include <array>

namespace dovix {

namespace {

// The level types below 35 whose text is a fixed word; 200 and 212 to 234 repeat 10 and
// 12 to 34.
constexpr std::array<const char*, 35> fixed_level_texts = [] {
  // The braces set all entries to null. Gaps such as 0, 11 and 15 to 21 stay null, which sends
  // levels on to its switch.
  std::array<const char*, 35> t{};
  t[1] = "sfc";
  t[2] = "cld base";
  t[3] = "cld top";
  t[4] = "0C isotherm";
  t[5] = "cond lev";
  t[6] = "max wind lev";
  t[7] = "tropopause";
  t[8] = "nom. top";
  t[9] = "sea bottom";
  t[10] = "atmos col";
  t[12] = "low cld bot";
  t[13] = "low cld top";
  t[14] = "low cld lay";
  t[22] = "mid cld bot";
  t[23] = "mid cld top";
  t[24] = "mid cld lay";
  t[32] = "high cld bot";
  t[33] = "high cld top";
  t[34] = "high cld lay";
  return t;
}();

const char* fixed_level_text(int level_type) {
  if (level_type >= 0 && level_type < 35) return fixed_level_texts[level_type];
  if (level_type == 200) return fixed_level_texts[10];
  // Type 212 reads entry 12, "low cld bot", and type 234 entry 34. Type 211 must stay outside the
  // range, although entry 11 is null too.
  if (level_type > 211 && level_type < 235) return fixed_level_texts[level_type - 200];
  if (level_type == 102) return "MSL";
  return nullptr;
}

}  // namespace

void levels(std::FILE* out, int level_type, int level_value) {
  if (const char* text = fixed_level_text(level_type)) {
    std::fputs(text, out);
    return;
  }
  // Layer types hold their two bounds apart, in octets 11 (high) and 12 (low).
  const int high = level_value / 256;
  // For type 101 a value of 25685 is 100 * 256 + 85, printed as "1000-850 mb" because the octets
  // count tens of mb.
  const int low = level_value % 256;
  // clang-format off
  switch (level_type) {
    case 100: std::fprintf(out, "%d mb", level_value); break;
    case 101: std::fprintf(out, "%d-%d mb", high * 10, low * 10); break;
    case 103: std::fprintf(out, "%d m above MSL", level_value); break;
    case 104: std::fprintf(out, "%d-%d m above msl", high * 100, low * 100); break;
    case 105: std::fprintf(out, "%d m above gnd", level_value); break;
    case 106: std::fprintf(out, "%d-%d m above gnd", high * 100, low * 100); break;
    // The single level has four decimals (9950 gives 0.9950), while the layer below has one octet
    // for each bound and so only hundredths.
    case 107: std::fprintf(out, "sigma=%.4f", level_value / 10000.0); break;
    case 108: std::fprintf(out, "sigma %.2f-%.2f", high / 100.0, low / 100.0); break;
    case 109: std::fprintf(out, "hybrid lev %d", level_value); break;
    case 110: std::fprintf(out, "hybrid %d-%d", high, low); break;
    case 111: std::fprintf(out, "%d cm down", level_value); break;
    case 112: std::fprintf(out, "%d-%d cm down", high, low); break;
    case 113: std::fprintf(out, "%dK", level_value); break;
    // Isentropic and pressure layers are stored as offsets from 475 K and 1100 mb.
    case 114: std::fprintf(out, "%d-%dK", 475 - high, 475 - low); break;
    case 115: std::fprintf(out, "%d mb above gnd", level_value); break;
    case 116: std::fprintf(out, "%d-%d mb above gnd", high, low); break;
    // Octets 100 and 200 give "1000-900 mb": the larger offset is the lower pressure.
    case 121: std::fprintf(out, "%d-%d mb", 1100 - high, 1100 - low); break;
    default: break;
  }
  // clang-format on
}

}  // namespace dovix
