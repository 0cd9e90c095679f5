// Packings other than simple grid-point packing: how BDS octets 4 and 14 choose one, the
// values each gives for the worked examples of the formats, and the refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "decode/grid/grid_size.h"
#include "decode/numbers/missing_value.h"
#include "decode/numbers/scale_integers.h"
#include "decode/packing/coded_values.h"
#include "decode/packing/integer_sink.h"
#include "decode/packing/packing.h"
#include "decode/packing/unpack.h"
#include "support/buffered_record.h"
#include "support/grib_builder.h"
#include "support/packing_builder.h"
#include "support/second_order_builder.h"

namespace dovix::test {
namespace {

constexpr float missing = 9.999e20f;

void put_octets(Octets& section, int octet, const std::vector<std::uint8_t>& octets) {
  for (std::size_t i = 0; i < octets.size(); ++i) {
    put_u8(section, octet + static_cast<int>(i), octets[i]);
  }
}

struct Decoded {
  DecodeOutcome outcome;
  std::vector<float> values;
  GridSize grid;
  std::string report;  // the grid size's standard error
};

Decoded decode(const GribRecord& r) {
  const BufferedRecord record(r);
  Decoded d;
  testing::internal::CaptureStderr();
  d.grid = grid_size(record.sections, coded_values(record.sections), 1, stderr);
  d.report = testing::internal::GetCapturedStderr();
  d.outcome = unpack_values(record.sections, d.grid.nxny, d.grid.present, d.values);
  return d;
}

TEST(PackingOf, OctetsFourAndFourteenChooseTheVariant) {
  struct Case {
    std::uint8_t octet4, octet14;
    Packing packing;
  };
  const Case cases[] = {
      {0x00, 0x40, Packing::simple},  // octet 14 counts only with 0x40 or 0x10
      {0x0F, 0xFF, Packing::simple},
      {0x20, 0x40, Packing::simple},  // "integers" alone changes nothing
      {0x90, 0x00, Packing::refused_spectral_extended},
      {0xD0, 0x00, Packing::refused_spectral_extended},
      {0x80, 0x40, Packing::spectral_simple},
      {0xA8, 0x00, Packing::spectral_simple},
      {0xC0, 0x00, Packing::spectral_complex},
      {0x40, 0x58, Packing::refused_matrix},
      {0x50, 0x40, Packing::refused_matrix},
      {0x44, 0x18, Packing::second_order_general_extended},  // ECMWF: no 0x10 in octet 4
      {0x40, 0x1F, Packing::second_order_general_extended},  // q = 3, boustrophedonic
      {0x5B, 0x1C, Packing::second_order_general_extended},  // 0x10 set, as Meteo-France
      {0x40, 0x38, Packing::refused_second_order_flags},
      {0x40, 0x08, Packing::refused_second_order_flags},
      {0x40, 0x28, Packing::refused_second_order_flags},
      {0x40, 0x10, Packing::second_order_row_by_row},
      {0x60, 0x20, Packing::second_order_constant_width},
      {0x40, 0x30, Packing::second_order_general},
      {0x40, 0x00, Packing::refused_second_order_flags},
      {0x40, 0x84, Packing::refused_second_order_flags},
      {0x40, 0x1B, Packing::second_order_general_extended},  // q = 3
      {0x40, 0x98, Packing::second_order_general_extended},  // 0x80 is reserved
      {0x40, 0x34, Packing::second_order_general},
      {0x40, 0x04, Packing::refused_second_order_flags},
      {0x40, 0x50, Packing::refused_matrix},
      {0x40, 0x70, Packing::refused_matrix},
      {0x30, 0x40, Packing::ieee},  // octet 14 is the first value's: not read
      {0x3C, 0x00, Packing::ieee},
      {0x10, 0x40, Packing::refused_matrix},
      {0x18, 0x08, Packing::extended_simple},  // ecCodes' 0x08 is no WMO matrix flag
      {0x10, 0x30, Packing::extended_simple},
  };
  for (const Case& c : cases) {
    unsigned char bds[14] = {};
    bds[3] = c.octet4;
    bds[13] = c.octet14;
    EXPECT_EQ(packing_of(bds), c.packing) << std::hex << int{c.octet4} << ' ' << int{c.octet14};
  }
}

// The T63 spectral simple example: E = -12, R = C1 BC 04 E7, 16 bits, (0,0) 43 11 46 7C.
GribRecord t63_simple(std::size_t packed) {
  GribRecord r;
  r.gds = spectral_gds(63, 63, 63);
  std::vector<std::uint64_t> ints(packed, 40000);
  ints[0] = 48133;
  ints[1] = 47667;
  r.bds = make_spectral_simple_bds(0.0, ints, {.bits_per_value = 16, .binary_scale = -12});
  put_octets(r.bds, 7, {0xC1, 0xBC, 0x04, 0xE7});
  put_octets(r.bds, 12, {0x43, 0x11, 0x46, 0x7C});
  return r;
}

TEST(SpectralSimple, WorkedExample) {
  const Decoded d = decode(t63_simple(4159));
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  // nx and ny stay J and K; the values are the 64 x 65 reals of T63.
  EXPECT_EQ(d.grid.nx, 63);
  EXPECT_EQ(d.grid.ny, 63);
  EXPECT_EQ(d.grid.nxny, 4160);
  EXPECT_EQ(d.report, "");
  ASSERT_EQ(d.values.size(), 4160u);
  EXPECT_EQ(d.values[0], 276.40527f);
  EXPECT_EQ(d.values[1], 2.3841858e-05f);  // imaginary part of (0,0): packed, not 0
  EXPECT_EQ(d.values[2], -0.11374569f);
}

TEST(SpectralSimple, TooFewCoefficientsAreReported) {
  // 4000 packed reals: the BDS holds 4001 of the 4160; the rest are missing.
  const Decoded d = decode(t63_simple(3999));
  EXPECT_EQ(d.report,
            "grib header at record 1: two values of nxny 4000 4160\n"
            "   LEN 8013 DataStart 11 UnusedBits 0 #Bits 16\n");
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values[3999], static_cast<float>(-11.75119686126709 + 0x1p-12 * 40000));
  EXPECT_EQ(d.values[4000], missing);
}

// The T63 complex example: JS = 20, P = 1122, E = 0, R = C4 4B 0C 14, 16 bits.
GribRecord t63_complex(int laplacian = 1122) {
  GribRecord r;
  r.gds = spectral_gds(63, 63, 63);
  std::vector<double> unpacked(462, 0.0);
  unpacked[40] = 1.0;  // real part of (0, 20): the last unpacked row is scaled
  unpacked[42] = 2.0;  // real part of (1, 1)
  std::vector<std::uint64_t> packed(4160 - 462, 30000);
  packed[0] = 21518;
  packed[1] = 5;  // imaginary part of (0, 21): forced to 0
  r.bds = make_spectral_complex_bds(laplacian, 20, unpacked, packed, {.bits_per_value = 16});
  put_octets(r.bds, 7, {0xC4, 0x4B, 0x0C, 0x14});
  put_octets(r.bds, 19, {0x44, 0xD9, 0x4B, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x43, 0x25, 0x4F, 0x83});
  return r;
}

TEST(SpectralComplex, WorkedExample) {
  const Decoded d = decode(t63_complex());
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.grid.nxny, 4160);
  EXPECT_EQ(d.report, "");
  ASSERT_EQ(d.values.size(), 4160u);
  EXPECT_EQ(d.values[0], 55627.977f);
  EXPECT_EQ(d.values[1], 0.0f);
  EXPECT_EQ(d.values[2], 596.9695f);
  // m = 0 holds n = 0 .. 63: (0, 20) at 40, (0, 21) at 42 is the first packed pair.
  EXPECT_EQ(d.values[40], static_cast<float>(1.0 / std::pow(20.0 * 21.0, 1.122)));
  EXPECT_EQ(d.values[42], 2.3611104f);
  EXPECT_EQ(d.values[43], 0.0f);
  // m = 1 starts at 128 with (1, 1), unpacked; (1, 21) is packed and keeps its imaginary part.
  EXPECT_EQ(d.values[128], 2.0f);
  const float x = static_cast<float>((30000 - 19212.078125) / std::pow(21.0 * 22.0, 1.122));
  EXPECT_EQ(d.values[128 + 2 * 20], x);
  EXPECT_EQ(d.values[128 + 2 * 20 + 1], x);
}

TEST(SpectralComplex, NegativeLaplacianFactorScalesUp) {
  const Decoded d = decode(t63_complex(-500));
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values[42],
            static_cast<float>((21518 - 19212.078125) * (1.0 / std::pow(21.0 * 22.0, -0.5))));
}

TEST(IeeeValues, SingleAndDoubleUnderABitmap) {
  GribRecord r;
  r.gds = latlon_gds(2, 2);
  // 43 87 57 38 is 270.6814.
  r.bds = make_ieee_bds({270.681396484375, -1.5, 0.1}, 1);
  EXPECT_EQ(r.bds[12], 0x43);
  EXPECT_EQ(r.bds[15], 0x38);
  r.bms = make_bms({true, false, true, true});
  Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, (std::vector<float>{270.6814f, missing, -1.5f, 0.1f}));

  // Doubles are rounded to single; 1 + 2^-30 rounds to 1.
  r.bds = make_ieee_bds({1.0 + 0x1p-30, 0.1, 1e300}, 2);
  d = decode(r);
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values[0], 1.0f);
  EXPECT_EQ(d.values[2], 0.1f);
  EXPECT_TRUE(std::isinf(d.values[3]));

  // Two values for three present points: reported; the last point is missing.
  r.bds = make_ieee_bds({5.0, 6.0}, 1);
  d = decode(r);
  EXPECT_EQ(d.report,
            "grib header at record 1: two values of nxny 3 4\n"
            "   LEN 20 DataStart 14 UnusedBits 0 #Bits 16\n");
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values, (std::vector<float>{5.0f, missing, 6.0f, missing}));
}

TEST(ExtendedHeader, WorkedExampleAndCoefficients) {
  // E = -11, R = 43 10 CE 49 (268.892822265625): 3663 gives 270.6814.
  GribRecord r;
  r.gds = latlon_gds(2, 1);
  const BdsFields f{.bits_per_value = 16, .binary_scale = -11, .reference = 268.892822265625};
  r.bds = make_extended_bds({3663, 0}, f, 0, 0);
  EXPECT_EQ(r.bds[24], 0x0E);
  EXPECT_EQ(r.bds[25], 0x4F);
  Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values, (std::vector<float>{270.6814f, 268.89282f}));
  // Three coefficients: the data begin at octet 37.
  r.bds = make_extended_bds({3663, 0}, f, 2, 1);
  d = decode(r);
  EXPECT_EQ(d.report, "");
  ASSERT_TRUE(d.outcome.ok());
  EXPECT_EQ(d.values, (std::vector<float>{270.6814f, 268.89282f}));
}

struct RefusalCase {
  std::string name;
  GribRecord record;
  DecodeOutcome::Kind kind;
  std::string problem;
};

std::vector<RefusalCase> refusal_cases() {
  std::vector<RefusalCase> c;
  const auto refused = DecodeOutcome::Kind::refused;
  const auto malformed = DecodeOutcome::Kind::malformed;
  GribRecord grid;
  grid.gds = latlon_gds(2, 2);
  GribRecord r = grid;
  r.bds = make_extended_bds({1, 2, 3, 4}, BdsFields{}, 0, 0, 0x40);
  c.push_back({"matrix behind the extended header", r, refused, "matrix of values"});
  r.bds = make_bds({1, 2, 3, 4}, {.flags = 0x40});
  put_u8(r.bds, 14, 0x50);
  c.push_back({"second-order matrix", r, refused, "matrix of values"});
  put_u8(r.bds, 14, 0x00);
  c.push_back({"second order without widths or secondary bitmap", r, refused,
               "second-order packing of unknown flags"});
  put_u8(r.bds, 14, 0x28);
  c.push_back({"general extended with a secondary bitmap", r, refused,
               "second-order packing of unknown flags"});
  r.bds = make_ieee_bds({1, 2, 3, 4}, 3);
  c.push_back({"IEEE precision 3", r, refused, "IEEE values of precision 3"});
  r.bds = make_ieee_bds({1, 2, 3, 4}, 1);
  r.bms = make_bms({}, 7);
  c.push_back({"IEEE under a predefined bitmap", r, refused, "predefined bitmap with IEEE values"});
  r.bms = make_bms({true, true, true});
  c.push_back(
      {"IEEE under a bitmap shorter than the grid", r, malformed, "bitmap of 3 bits for 4 points"});

  GribRecord s;
  s.gds = spectral_gds(2, 2, 2);
  s.bds = make_spectral_simple_bds(1.0, std::vector<std::uint64_t>(11, 1), BdsFields{});
  s.bds[3] |= 0x10;
  c.push_back({"spherical harmonics with extended flags", s, refused,
               "spherical harmonics with extended flags"});
  s.bds = make_spectral_simple_bds(1.0, {}, {.bits_per_value = 0});
  c.push_back({"spectral simple, 0 bits", s, refused, "spherical harmonics of 0 bits per value"});
  s.gds = spectral_gds(2, 3, 2);
  s.bds = make_spectral_simple_bds(1.0, std::vector<std::uint64_t>(11, 1), BdsFields{});
  c.push_back(
      {"pentagonal truncation", s, refused, "spherical harmonics without a triangular truncation"});
  s.gds = latlon_gds(2, 2);
  c.push_back({"spherical harmonics on a lat/lon grid", s, refused,
               "spherical harmonics without a triangular truncation"});
  s.gds = spectral_gds(2, 2, 2);
  s.bms = make_bms(std::vector<bool>(12, true));
  c.push_back(
      {"spherical harmonics under a bitmap", s, refused, "spherical harmonics with a bitmap"});
  s.bms.reset();

  // T2 has 12 reals; JS = 1 unpacks 6 of them.
  const std::vector<double> six(6, 1.0);
  const std::vector<std::uint64_t> packed(6, 7);
  s.bds = make_spectral_complex_bds(500, 2, std::vector<double>(12, 1.0), {}, BdsFields{});
  c.push_back({"complex, JS = J", s, refused, "spherical harmonics, sub-truncation not below J"});
  s.bds = make_spectral_complex_bds(500, 1, six, packed, BdsFields{}, 1, 0);
  c.push_back(
      {"complex, MS != KS", s, refused, "spherical harmonics, non-triangular sub-truncation"});
  s.bds = make_spectral_complex_bds(500, 1, six, packed, BdsFields{});
  s.bds.resize(40);  // 18 + 24 octets of sub-truncation do not fit
  c.push_back({"complex sub-truncation past the BDS", s, malformed,
               "complex sub-truncation of 6 reals runs past the end of the BDS"});
  s.bds = make_spectral_complex_bds(500, 1, six, {7, 7, 7, 7, 7}, BdsFields{});
  c.push_back({"complex packed part past the BDS", s, malformed,
               "complex packed coefficients run past the end of the BDS"});

  r = grid;
  r.bds = make_extended_bds({}, BdsFields{}, 100, 100);
  r.bds.resize(60);
  c.push_back({"extended header of 200 coefficients in 60 octets", r, malformed,
               "extended BDS header of 824 octets in a BDS of 60"});
  return c;
}

TEST(PackingRefusals, EachGetsItsKindAndProblem) {
  for (const RefusalCase& c : refusal_cases()) {
    SCOPED_TRACE(c.name);
    const Decoded d = decode(c.record);
    EXPECT_EQ(d.outcome.kind, c.kind);
    EXPECT_EQ(d.outcome.problem, c.problem);
  }
}

// Second order through the record: scaled as simple packing, spread over the bitmap, and
// boustrophedonic rows turned back.

// Groups of width 0 whose first-order values are the integers themselves.
std::vector<SoGroup> constant_groups(const std::vector<std::uint64_t>& integers) {
  std::vector<SoGroup> groups;
  for (const std::uint64_t x : integers) groups.push_back({x, 0, {0}});
  return groups;
}

TEST(SecondOrderValues, WorkedExampleOfSpatialDifferencing) {
  // E = -11, R = 268.892822265625, q = 2: X = 3663, 3955, then Y = 5162 with the bias
  // -5756 gives d = 292 + 5162 - 5756 = -302 and X = 3653.
  GribRecord r;
  r.gds = latlon_gds(3, 1);
  r.bds = general_extended_bds(
      constant_groups({5162}), {.binary_scale = -11, .reference = 268.892822265625},
      {.order = 2, .leading = {3663, 3955}, .bias = -5756, .spd_width = 14});
  const Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, (std::vector<float>{270.6814f, 270.82397f, 270.6765f}));
}

TEST(SecondOrderValues, BitmapAndBoustrophedonicOrder) {
  // 3 rows of 4: coded a b c d | e f g h | i j k l give a b c d | h g f e | i j k l; the
  // bitmap is stored in the same back-and-forth order.
  GribRecord r;
  r.gds = latlon_gds(4, 3);
  const SoHeader scaled{.binary_scale = -1, .reference = 100.0, .extra_flags = 0x04};
  r.bds = general_extended_bds(constant_groups({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), scaled,
                               SoExtended{});
  Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.values, (std::vector<float>{100.0f, 100.5f, 101.0f, 101.5f, 103.5f, 103.0f, 102.5f,
                                          102.0f, 104.0f, 104.5f, 105.0f, 105.5f}));
  // Stored bitmap 1 1 0 1 | 0 1 1 1 | 1 1 1 0 and nine coded values: expanded as stored,
  // 0 1 - 2 | - 3 4 5 | 6 7 8 -, then the middle row reversed, its missing point included.
  r.bms = make_bms({1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0});
  r.bds = general_extended_bds(constant_groups({0, 1, 2, 3, 4, 5, 6, 7, 8}), scaled, SoExtended{});
  d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, (std::vector<float>{100.0f, 100.5f, missing, 101.0f, 102.5f, 102.0f, 101.5f,
                                          missing, 103.0f, 103.5f, 104.0f, missing}));
}

TEST(SecondOrderValues, BoustrophedonicFlagCountsWhereEcCodesReadsIt) {
  // 2 rows of 3, coded 1 2 3 4 5 6, octet 14 with 0x04: ecCodes turns the second row back
  // for general extended, constant width and general packing (4 5 6 -> 6 5 4), and not for
  // row by row, whose groups are the rows (its definitions apply no boustrophedonic step).
  const std::vector<float> reversed = {1, 2, 3, 6, 5, 4}, natural = {1, 2, 3, 4, 5, 6};
  const SoHeader back_and_forth{.extra_flags = 0x04};
  const std::vector<SoGroup> one_per_value = constant_groups({1, 2, 3, 4, 5, 6});
  const std::vector<SoGroup> one_per_row = {{1, 2, {0, 1, 2}}, {4, 2, {0, 1, 2}}};
  const struct {
    const char* name;
    Octets bds;
    std::vector<float> want;
  } cases[] = {
      {"general extended", general_extended_bds(one_per_value, back_and_forth, SoExtended{}),
       reversed},
      {"constant width", constant_width_bds(one_per_row, 2, back_and_forth), reversed},
      {"general", general_wmo_bds(one_per_row, back_and_forth), reversed},
      {"row by row", row_by_row_bds(one_per_row, back_and_forth), natural},
      {"row by row, no flag", row_by_row_bds(one_per_row, SoHeader{}), natural},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GribRecord r;
    r.gds = latlon_gds(3, 2);
    r.bds = c.bds;
    const Decoded d = decode(r);
    ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
    EXPECT_EQ(d.report, "");
    EXPECT_EQ(d.values, c.want);
  }
  // Row by row on a quasi-regular grid: no reversal, so nothing to refuse.
  GribRecord r;
  r.gds = quasi_regular_gds(gaussian_gds(0, 0, 1), {2, 4});
  r.bds = row_by_row_bds({{1, 1, {0, 1}}, {4, 2, {0, 1, 2, 3}}}, back_and_forth);
  const Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.values, (std::vector<float>{1, 2, 4, 5, 6, 7}));
}

TEST(SecondOrderValues, BlocksOfABitmapRecordLandInPlace) {
  // 200 x 90 points, every 7th missing: 15429 coded values, one block and a part, scaled
  // block by block. X = k + 3 * (k % 5) for the k-th coded value, in groups of 13 of 5-bit
  // values; float(100 + X / 2) is exact. Boustrophedonic: odd rows reversed.
  const int nx = 200, ny = 90;
  std::vector<bool> present(nx * ny);
  for (int i = 0; i < nx * ny; ++i) present[i] = i % 7 != 3;
  std::vector<std::int64_t> x;
  std::vector<float> want(nx * ny, missing);
  for (int i = 0; i < nx * ny; ++i) {
    if (!present[i]) continue;
    const auto k = static_cast<std::int64_t>(x.size());
    x.push_back(k + 3 * (k % 5));
    want[i] = 100.0f + static_cast<float>(x.back()) / 2;
  }
  ASSERT_NE(x.size() % integer_block, 0u);
  ASSERT_GT(std::ssize(x), integer_block);
  for (int j = 1; j < ny; j += 2) std::reverse(want.begin() + j * nx, want.begin() + (j + 1) * nx);

  GribRecord r;
  r.gds = latlon_gds(nx, ny);
  r.bms = make_bms(present);
  SoExtended extended;
  const std::vector<SoGroup> groups = encode_groups(x, 0, {13}, extended);
  r.bds = general_extended_bds(
      groups,
      {.binary_scale = -1, .reference = 100.0, .first_order_width = 14, .extra_flags = 0x04},
      extended);
  const Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, want);
}

TEST(SecondOrderValues, RowByRowRowsAreTheGridsUnderTheBitmap) {
  // 2 rows of 3 points; the bitmap leaves 2 and 3 coded values; GDS octet 28 0x20 would make
  // 3 rows of 2 instead.
  GribRecord r;
  r.gds = latlon_gds(3, 2);
  r.bms = make_bms({1, 0, 1, 1, 1, 1});
  r.bds = row_by_row_bds({{10, 2, {0, 3}}, {20, 1, {1, 0, 1}}}, SoHeader{});
  Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.values, (std::vector<float>{10.0f, missing, 13.0f, 21.0f, 20.0f, 21.0f}));
  r.gds = latlon_gds(3, 2, 90000, 0, -90000, 357500, 2500, 2500, 0x20);
  d = decode(r);
  EXPECT_EQ(d.outcome.kind, DecodeOutcome::Kind::malformed);
}

TEST(SecondOrderValues, GridCheckCountsTheGroupLengths) {
  GribRecord r;
  r.gds = latlon_gds(4, 3);
  SoExtended spd{.order = 1, .leading = {7}, .bias = 0, .spd_width = 8};
  // q + lengths: 1 + 11 = 12 points, no report; 1 + 9 is reported, and does not decode.
  r.bds =
      general_extended_bds({{0, 2, {1, 2, 3, 0, 1}}, {4, 0, {0, 0, 0, 0, 0, 0}}}, SoHeader{}, spd);
  Decoded d = decode(r);
  EXPECT_EQ(d.report, "");
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.values[0], 7.0f);
  EXPECT_EQ(d.values[1], 8.0f);  // 7 + 1 + bias 0
  r.bds = general_extended_bds({{0, 2, {1, 2, 3, 0, 1}}, {4, 0, {0, 0, 0, 0}}}, SoHeader{}, spd);
  d = decode(r);
  EXPECT_EQ(d.report.rfind("grib header at record 1: two values of nxny 10 12\n", 0), 0u)
      << d.report;
  EXPECT_EQ(d.outcome.kind, DecodeOutcome::Kind::malformed);
}

TEST(SecondOrderValues, QuasiRegularGridsTakeTheRowsOfThePlList) {
  // A reduced Gaussian grid of rows 2, 4, 4, 2 (12 points). General extended packing needs
  // no rows; boustrophedonic order is refused (the rows differ in length).
  GribRecord r;
  r.gds = quasi_regular_gds(gaussian_gds(0, 0, 2), {2, 4, 4, 2});
  const std::vector<std::uint64_t> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  r.bds = general_extended_bds(constant_groups(twelve), SoHeader{}, SoExtended{});
  Decoded d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  r.bds = general_extended_bds(constant_groups(twelve), {.extra_flags = 0x04}, SoExtended{});
  d = decode(r);
  EXPECT_EQ(d.outcome.kind, DecodeOutcome::Kind::refused);
  EXPECT_EQ(d.outcome.problem, "boustrophedonic second-order packing on a quasi-regular grid");

  // Row by row: one group per PL row, F + the row's second-order values.
  const std::vector<SoGroup> rows = {
      {10, 1, {0, 1}}, {20, 2, {0, 1, 2, 3}}, {30, 0, {0, 0, 0, 0}}, {40, 1, {1, 0}}};
  r.bds = row_by_row_bds(rows, SoHeader{});
  d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values, (std::vector<float>{10, 11, 20, 21, 22, 23, 30, 30, 30, 30, 41, 40}));
  // Under a bitmap 10 | 1110 | 1110 | 11 the rows code 1, 3, 3 and 2 values.
  r.bms = make_bms({1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1});
  r.bds = row_by_row_bds({{10, 0, {0}}, {20, 2, {0, 1, 2}}, {30, 1, {1, 0, 1}}, {40, 1, {1, 0}}},
                         SoHeader{});
  d = decode(r);
  ASSERT_TRUE(d.outcome.ok()) << d.outcome.problem;
  EXPECT_EQ(d.report, "");
  EXPECT_EQ(d.values,
            (std::vector<float>{10, missing, 20, 21, 22, missing, 31, 30, 31, missing, 41, 40}));
  // Rows of the list that the BDS does not hold: the last row's group is missing.
  r.bms.reset();
  r.bds = row_by_row_bds({rows[0], rows[1], rows[2]}, SoHeader{});
  d = decode(r);
  EXPECT_EQ(d.outcome.kind, DecodeOutcome::Kind::malformed);
}

TEST(ScaleIntegers, SixtyFourBitIntegersRoundAsTheRuleSays) {
  // The fast path holds -2^51 <= x < 2^51; past it every value takes the plain conversion.
  // Integers whose double is inexact (2^53 + 1) and negative ones (spatial differencing).
  const std::int64_t edge = std::int64_t{1} << 51;
  for (const std::vector<std::int64_t>& ints :
       {std::vector<std::int64_t>{0, 1, -1, 3653, -302, edge - 1, -edge, 123456789},
        std::vector<std::int64_t>{5, edge, -edge - 1, (std::int64_t{1} << 53) + 1, INT64_MIN,
                                  INT64_MAX, 7, 8, 9}}) {
    std::vector<float> out(ints.size());
    scale_integers(ints.data(), static_cast<std::int64_t>(ints.size()), 268.892822265625, 0x1p-11,
                   out.data());
    for (std::size_t i = 0; i < ints.size(); ++i) {
      SCOPED_TRACE(ints[i]);
      EXPECT_EQ(out[i],
                static_cast<float>(268.892822265625 + 0x1p-11 * static_cast<double>(ints[i])));
    }
  }
}

}  // namespace
}  // namespace dovix::test
