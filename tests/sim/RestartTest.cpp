// The full sequence on a radio with blank firmware: the new boot loader is
// staged at 0xE0000, 0x93 0xF1 copies it into place and restarts the boot
// loader, and a second link programs the main area.
#include <thread>

#include "SimHarness.h"

namespace rq::simtest {
namespace {

constexpr std::uint8_t kErasePairs[] = {0x84, 0x83, 0x82, 0x81};
const Bytes kNewBootStamp{'V', '1', '.', '0', '5', '.', '0', '0'};

// The staged boot loader: its stamp lands at 0xFA00A once copied.
Bytes StagedBootBlock() {
  Bytes block(32, 0x5A);
  std::copy(kNewBootStamp.begin(), kNewBootStamp.end(), block.begin() + 10);
  return block;
}

class FullSequence : public ::testing::Test {
 protected:
  // Everything of the first link up to the acknowledged boot copy.
  void FirstLink() {
    ASSERT_TRUE(h.Start());
    ASSERT_TRUE(h.client.LinkUp(50));
    Bytes firmware;
    ASSERT_TRUE(h.client.QueryVersions(nullptr, &firmware));
    ASSERT_EQ(firmware[18], 0xFF);  // blank: the full sequence applies
    for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
    ASSERT_EQ(h.client.Write(0x10000, {1, 2, 3, 4}), (Bytes{kAck, 0x00}));
    ASSERT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
    ASSERT_EQ(h.client.Write(0xEA000, StagedBootBlock()), (Bytes{kAck, 0x00}));
    h.client.Send({0x93, 0xF1});
    ASSERT_EQ(h.client.Receive(2), (Bytes{kAck, 0x00}));
    firstKey = h.client.key;
  }

  SimHarness h;  // default radio: boot loader V1.04.00, blank firmware
  std::uint8_t firstKey = 0;
};

TEST_F(FullSequence, TheBootCopyMovesTheStagedLoaderAndANewLinkFinishesTheJob) {
  FirstLink();
  std::this_thread::sleep_for(milliseconds(200));  // longer than the test radio's restart

  // The restarted boot loader hunts again and derives a new key from key 0.
  ASSERT_TRUE(h.client.LinkUp(51));
  for (std::uint8_t pair : {0x84, 0x83, 0x82}) {
    ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  }
  ASSERT_EQ(h.client.Write(0x20000, {9, 8, 7, 6}), (Bytes{kAck, 0x00}));
  EXPECT_TRUE(h.client.End());

  // A fresh conversation reports the copied boot loader's stamp.
  Bytes boot;
  ASSERT_TRUE(h.client.LinkUp(52));
  ASSERT_TRUE(h.client.QueryVersions(&boot));
  EXPECT_EQ(Bytes(boot.begin(), boot.begin() + 8), kNewBootStamp);
  h.Stop();

  const Bytes staged = StagedBootBlock();
  Bytes copied(staged.size());
  h.Flash().Read(0xFA000, copied.data(), copied.size());
  EXPECT_EQ(copied, staged);
  EXPECT_EQ(h.Flash().At(0x10000), 1);
  EXPECT_EQ(h.Flash().At(0x20000), 9);
  // 0x84 0xF4 of the second link erased the staging area again.
  EXPECT_EQ(h.Flash().At(0xEA000), 0xFF);
  EXPECT_EQ(h.Report().restarts, 1u);
  ASSERT_EQ(h.Report().keys.size(), 3u);
  EXPECT_EQ(h.Report().keys[1].clock, 51);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST_F(FullSequence, BytesDuringTheRestartAreLostAndReported) {
  FirstLink();
  h.client.key = 0;
  EXPECT_FALSE(h.client.Probe(B9600, milliseconds(50)));  // too early
  h.Stop();
  EXPECT_NE(h.Violations().find("while the boot loader restarts"), std::string::npos)
      << h.Violations();
}

TEST_F(FullSequence, TheBootCopyIsOnlyInPlaceAfterTheStagingErase) {
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(50));
  ASSERT_TRUE(h.client.QueryVersions());
  for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  h.client.Send({0x93, 0xF1});
  EXPECT_EQ(h.client.Receive(2), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_EQ(h.Report().restarts, 0u);
  EXPECT_NE(h.Violations().find("boot-copy is out of place"), std::string::npos) << h.Violations();
}

TEST(FullSequenceChoice, AFullSequenceCommandOnARadioWithFirmwareIsRefused) {
  auto options = TestOptions();
  options.flash.firmwareStamp = "V2.32.00";
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(50));
  ASSERT_TRUE(h.client.QueryVersions());
  for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  ASSERT_EQ(h.client.Write(0x10000, {1, 2, 3, 4}), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_NE(h.Violations().find("erase-84 is out of place"), std::string::npos) << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
