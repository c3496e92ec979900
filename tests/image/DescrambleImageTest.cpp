#include "DescrambleImage.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace rq {
namespace {

// Key words 0x5AC7, 0xB3AA, 0x0C8D, 0x6570, ... (0x58E3 added each time),
// each applied little-endian: low byte first.
TEST(DescrambleImage, XorsEachWordWithTheRunningKeyLowByteFirst) {
  std::vector<std::uint8_t> zeros(8, 0);
  DescrambleImage(zeros.data(), 8);
  EXPECT_EQ(zeros, (std::vector<std::uint8_t>{0xC7, 0x5A, 0xAA, 0xB3, 0x8D, 0x0C, 0x70, 0x65}));
}

TEST(DescrambleImage, OddLengthXorsTheLastByteWithItsWordsLowKeyByteAndStopsThere) {
  struct Case {
    std::int32_t length;
    std::uint8_t lastKeyLow;
  };
  for (const Case& c : {Case{1, 0xC7}, Case{3, 0xAA}, Case{5, 0x8D}, Case{7, 0x70}}) {
    SCOPED_TRACE(c.length);
    // One guard byte past the length must stay as it is.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.length) + 1, 0x00);
    buffer.back() = 0xEE;
    DescrambleImage(buffer.data(), c.length);
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.length) - 1], c.lastKeyLow);
    EXPECT_EQ(buffer.back(), 0xEE);
  }
}

TEST(DescrambleImage, KeyWrapsModulo65536) {
  // Word 3 has the key 0x6570; word 4 0x6570 + 0x58E3 = 0xBE53; word 5
  // 0xBE53 + 0x58E3 = 0x11736, kept as 0x1736.
  std::vector<std::uint8_t> zeros(12, 0);
  DescrambleImage(zeros.data(), 12);
  EXPECT_EQ(zeros[8], 0x53);
  EXPECT_EQ(zeros[9], 0xBE);
  EXPECT_EQ(zeros[10], 0x36);
  EXPECT_EQ(zeros[11], 0x17);
}

TEST(DescrambleImage, ZeroOrNegativeLengthChangesNothing) {
  std::vector<std::uint8_t> buffer{1, 2, 3, 4};
  DescrambleImage(buffer.data(), 0);
  DescrambleImage(buffer.data(), -3);
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(DescrambleImage, ApplyingItTwiceRestoresEveryLength) {
  for (std::int32_t length : {1, 2, 3, 64, 65, 70001}) {
    SCOPED_TRACE(length);
    std::vector<std::uint8_t> original(static_cast<std::size_t>(length));
    std::iota(original.begin(), original.end(), std::uint8_t{7});
    std::vector<std::uint8_t> buffer = original;
    DescrambleImage(buffer.data(), length);
    EXPECT_NE(buffer, original);
    DescrambleImage(buffer.data(), length);
    EXPECT_EQ(buffer, original);
  }
}

}  // namespace
}  // namespace rq
