// The limit of the 32-bit length words of the binary and IEEE blocks.

#include "dump/length_words.h"

#include <gtest/gtest.h>

namespace dovix {
namespace {

TEST(LengthWords, FrameOctetCountsBelowTwoToThe31) {
  EXPECT_TRUE(length_words_can_frame(0));
  EXPECT_TRUE(length_words_can_frame(10512));
  EXPECT_TRUE(length_words_can_frame(536870911));   // 2^31 - 4 octets
  EXPECT_FALSE(length_words_can_frame(536870912));  // 2^31 octets
  EXPECT_FALSE(length_words_can_frame(4294836225));
}

}  // namespace
}  // namespace dovix
