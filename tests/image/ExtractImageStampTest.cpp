#include "ExtractImageStamp.h"

#include <gtest/gtest.h>

#include <string>

namespace rq {
namespace {

WriteBlock Block(std::uint32_t address, const std::string& bytes, bool lowerCase = false) {
  static constexpr char kUpper[] = "0123456789ABCDEF";
  static constexpr char kLower[] = "0123456789abcdef";
  const char* digits = lowerCase ? kLower : kUpper;
  WriteBlock block;
  block.address = address;
  block.count = static_cast<std::int32_t>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    block.hexText[2 * i] = digits[byte >> 4];
    block.hexText[2 * i + 1] = digits[byte & 0xF];
  }
  return block;
}

std::string StampText(const VersionStamp& stamp) {
  return {stamp.begin(), stamp.end()};
}

const VersionStamp kUntouched{'u', 'n', 't', 'o', 'u', 'c', 'h', 'd'};

struct StampCase {
  const char* what;
  BlockList blocks;
  std::uint32_t address;
  const char* stamp;  // nullptr: not found
};

TEST(ExtractImageStamp, FindsTheStampOrLeavesTheDestinationAlone) {
  const StampCase cases[] = {
      {"inside one block", {Block(0xC21C0, "0123456789abcdefghV2.35.00xyz")}, 0xC21D2, "V2.35.00"},
      {"from the first covering block, after others",
       {Block(0xC0000, "V9.99.99....."), Block(0xC2100, "..V2.35.00..")},
       0xC2102,
       "V2.35.00"},
      {"begins at the very first byte of a block", {Block(0x100, "V1.04.00!")}, 0x100, "V1.04.00"},
      {"spanning two blocks",
       {Block(0xFA000, "..........V1."), Block(0xFA00D, "04.00..")},
       0xFA00A,
       "V1.04.00"},
      {"continued from the next block in the list, whatever its address",
       {Block(0xFA000, "..........V1.04"), Block(0x12345, ".00.")},
       0xFA00A,
       "V1.04.00"},
      {"padding bytes count like any other", {Block(0x10, "V1.04.0\xFF\xFF")}, 0x10, "V1.04.0\xFF"},
      {"no block covers the address", {Block(0xC21C0, "V2.35.00......")}, 0xC21BF, nullptr},
      {"the address is the end of a block, not in it",
       {Block(0x100, "abcd"), Block(0x200, "V")},
       0x104,
       nullptr},
      {"the eighth byte is the last of the list", {Block(0x100, "..V2.35.00")}, 0x102, nullptr},
      {"the eighth byte is the last of the list, across two blocks",
       {Block(0x100, "..V2.3"), Block(0x106, "5.00")},
       0x102,
       nullptr},
      {"one more byte after the eighth, in the next block",
       {Block(0x100, "..V2.35.00"), Block(0x10A, "x")},
       0x102,
       "V2.35.00"},
      {"an empty list", {}, 0x100, nullptr},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.what);
    VersionStamp stamp = kUntouched;
    const int result = ExtractImageStamp(c.blocks, c.address, stamp);
    if (c.stamp != nullptr) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(StampText(stamp), std::string(c.stamp, 8));
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(stamp, kUntouched);
    }
  }
}

TEST(ExtractImageStamp, LowerCaseDigitsGiveTheSameStamp) {
  VersionStamp upper{};
  VersionStamp lower{};
  ASSERT_EQ(ExtractImageStamp({Block(0xFA000, "\xAB\xCDV1.04.00\xEF")}, 0xFA002, upper), 0);
  ASSERT_EQ(ExtractImageStamp({Block(0xFA000, "\xAB\xCDV1.04.00\xEF", true)}, 0xFA002, lower), 0);
  EXPECT_EQ(StampText(lower), "V1.04.00");
  EXPECT_EQ(lower, upper);
}

}  // namespace
}  // namespace rq
