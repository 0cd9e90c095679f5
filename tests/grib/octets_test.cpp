/*
 * Pins the 16- and 24-bit readers to most significant octet first, the signed ones taking the top
 * bit as a sign over a magnitude.
 */
#include "grib/fields/octets.h"

#include <gtest/gtest.h>

namespace dovix {
namespace {

TEST(OctetReaders, UnsignedAndSignAndMagnitude) {
  const unsigned char a[] = {0x80, 0x00, 0x00};
  const unsigned char b[] = {0x80, 0x01, 0x00};
  const unsigned char c[] = {0x7F, 0xFF, 0xFF};
  const unsigned char d[] = {0xFF, 0xFF, 0xFF};
  const unsigned char south[] = {0x81, 0x5F, 0x90};
  const unsigned char north[] = {0x01, 0x5F, 0x90};
  // Negative zero reads as 0; two's complement would give -32768.
  EXPECT_EQ(get_signed16(a), 0);
  EXPECT_EQ(get_signed16(b), -1);
  EXPECT_EQ(get_signed16(c), 32767);
  EXPECT_EQ(get_signed16(d), -32767);
  EXPECT_EQ(get_signed24(a), 0);
  // Without its sign bit, 0x815F90 is 0x015F90 = 90000.
  EXPECT_EQ(get_signed24(south), -90000);
  EXPECT_EQ(get_signed24(north), 90000);
  EXPECT_EQ(get_signed24(d), -8388607);
  EXPECT_EQ(get_u16(d), 65535);
  EXPECT_EQ(get_u16(b), 32769);
  EXPECT_EQ(get_u24(d), 16777215);
  EXPECT_EQ(get_u24(south), 0x815F90);
}

}  // namespace
}  // namespace dovix
