// Write packets: every malformed or misplaced packet is refused with NAK,
// recorded as a violation, and leaves the flash as it was.
#include "SimHarness.h"

namespace rq::simtest {
namespace {

constexpr std::uint8_t kErasePairs[] = {0x84, 0x83, 0x82, 0x81};

sim::SimOptions WithFirmware() {
  auto options = TestOptions();
  options.flash.firmwareStamp = "V2.32.00";
  return options;
}

// A radio with firmware, linked, queried and fully erased: ready for blocks.
class ReadyForBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(h.client.LinkUp(42));
    ASSERT_TRUE(h.client.QueryVersions());
    for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  }
  SimHarness h{WithFirmware()};
};

Bytes Pattern(std::size_t n) {
  Bytes data(n);
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  return data;
}

struct BadPacket {
  const char* what;
  Bytes packet;
  const char* violation;
};

Bytes WithWrongSum(Bytes packet) {
  packet.back() = static_cast<std::uint8_t>(packet.back() + 1);
  return packet;
}

Bytes CutShort(Bytes packet) {
  packet.resize(packet.size() - 3);
  return packet;
}

class RefusedPacket : public ReadyForBlocks, public ::testing::WithParamInterface<BadPacket> {};

TEST_P(RefusedPacket, IsAnsweredWithNakAndChangesNoFlash) {
  const auto before = h.Sim().Flash().Bytes();
  EXPECT_EQ(h.client.WriteRaw(GetParam().packet), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_EQ(h.Flash().Bytes(), before);
  ASSERT_EQ(h.Report().violations.size(), 1u) << h.Violations();
  EXPECT_NE(h.Violations().find(GetParam().violation), std::string::npos) << h.Violations();
  ASSERT_EQ(h.Report().writes.size(), 1u);
  EXPECT_FALSE(h.Report().writes[0].programmed);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, RefusedPacket,
    ::testing::Values(
        BadPacket{"BadChecksum", WithWrongSum(WritePacket(0x10000, Pattern(8))), "checksum"},
        BadPacket{"CountNotMultipleOf4", WritePacket(0x10000, Pattern(6)), "not a multiple of 4"},
        BadPacket{"CountAbove64", WritePacket(0x10000, Pattern(68)), "is above 64"},
        BadPacket{"OddAddress", WritePacket(0x10001, Pattern(4)), "odd address"},
        BadPacket{"NoData", WritePacket(0x10000, {}), "no data bytes"},
        BadPacket{"BootLoaderArea", WritePacket(0xF0000, Pattern(4)), "outside the low and main"},
        BadPacket{"CutShort", CutShort(WritePacket(0x10000, Pattern(8))), "cut short"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ReadyForBlocks, AWriteThatNeedsErasedBitsBackIsRefused) {
  EXPECT_EQ(h.client.Write(0x20000, {0x00, 0x11, 0x22, 0x33}), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Write(0x20000, {0x00, 0x11, 0xFF, 0x33}), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_EQ(h.Flash().At(0x20002), 0x22);
  EXPECT_NE(h.Violations().find("not erased: 0x020002 holds 0x22, the block needs 0xFF"),
            std::string::npos)
      << h.Violations();
}

TEST_F(ReadyForBlocks, LowAreaBlocksMustComeBeforeMainAreaBlocks) {
  EXPECT_EQ(h.client.Write(0x10000, Pattern(4)), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Write(0x20000, Pattern(4)), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Write(0x10004, Pattern(4)), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_NE(h.Violations().find("a low-area block after main-area blocks"), std::string::npos)
      << h.Violations();
}

TEST(WriteOrder, AWriteBeforeTheEraseIsOutOfPlace) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(42));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Write(0x10000, Pattern(4)), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_NE(h.Violations().find("out of place: the boot loader expects erase pair 0x84 0xF4"),
            std::string::npos)
      << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
