// The wire packet of one write block.

#include <string>

#include <gtest/gtest.h>

#include "WritePacket.h"
#include "support/FakeLine.h"
#include "support/TestBlocks.h"

namespace rq::test {
namespace {

Bytes PacketBytes(const WritePacket& packet) {
  return Bytes(packet.bytes.begin(), packet.bytes.begin() + packet.length);
}

WriteBlock BlockFromText(std::uint32_t address, const std::string& hexText) {
  WriteBlock block;
  block.address = address;
  block.count = static_cast<std::int32_t>(hexText.size() / 2);
  std::copy(hexText.begin(), hexText.end(), block.hexText.begin());
  return block;
}

TEST(WritePacketTest, LaysOutCommandAddressCountDataAndSum) {
  struct Case {
    const char* name;
    WriteBlock block;
    Bytes expected;
  };
  const Case cases[] = {
      {"four bytes at 0x14000",
       MakeBlock(0x14000, {1, 2, 3, 4}),
       {0x71, 0x01, 0x40, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04, 0x0A}},
      {"sum 0x1FE keeps its low byte",
       MakeBlock(0x000010, {0xFF, 0xFF, 0x00, 0x00}),
       {0x71, 0x00, 0x00, 0x10, 0x04, 0xFF, 0xFF, 0x00, 0x00, 0xFE}},
      {"lower-case digits",
       BlockFromText(0x0EFFFC, "abcdef01"),
       {0x71, 0x0E, 0xFF, 0xFC, 0x04, 0xAB, 0xCD, 0xEF, 0x01, 0x68}},
      {"non-digits count as 0",
       BlockFromText(0x000000, "G1zZ"),
       {0x71, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01}},
      {"address bits above 23 are not sent",
       MakeBlock(0xAB0F0010, {0x10, 0x20, 0x30, 0x40}),
       {0x71, 0x0F, 0x00, 0x10, 0x04, 0x10, 0x20, 0x30, 0x40, 0xA0}},
      {"count 0", MakeBlock(0x12345, {}), {0x71, 0x01, 0x23, 0x45, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePacket packet;
    ASSERT_TRUE(BuildWritePacket(c.block, packet));
    EXPECT_EQ(PacketBytes(packet), c.expected);
  }
}

TEST(WritePacketTest, SixtyFourBytesMakeSeventyAndTheLargestFitsExactly) {
  WritePacket packet;
  ASSERT_TRUE(BuildWritePacket(MakeBlock(0x20000, Bytes(64, 0x01)), packet));
  EXPECT_EQ(packet.length, 70);
  EXPECT_EQ(packet.bytes[69], 64);

  WriteBlock largest = MakeBlock(0x20000, Bytes(128, 0x02));
  ASSERT_TRUE(BuildWritePacket(largest, packet));
  EXPECT_EQ(packet.length, 134);
  EXPECT_EQ(packet.bytes[4], 0x80);
  EXPECT_EQ(packet.bytes[133], 0x00);  // 128 * 2 = 0x100
}

TEST(WritePacketTest, CountsThePacketCannotHoldAreRefused) {
  for (std::int32_t count : {129, 200, -1, -128}) {
    SCOPED_TRACE(count);
    WriteBlock block = MakeBlock(0x20000, {});
    block.count = count;
    WritePacket packet;
    packet.length = 99;
    EXPECT_FALSE(BuildWritePacket(block, packet));
    EXPECT_EQ(packet.length, 99);
  }
}

}  // namespace
}  // namespace rq::test
