// A whole firmware sequence by the scripted client, and the order rules of
// the conversation around it.
#include <map>

#include "SimHarness.h"

namespace rq::simtest {
namespace {

constexpr std::uint8_t kErasePairs[] = {0x84, 0x83, 0x82, 0x81};

sim::SimOptions WithFirmware(const char* stamp = "V2.32.00") {
  auto options = TestOptions();
  options.flash.firmwareStamp = stamp;
  return options;
}

// Blocks of a small made-up image: low area first, then the main area,
// including a new firmware stamp and its copy.
std::map<std::uint32_t, Bytes> ImageBlocks() {
  std::map<std::uint32_t, Bytes> low;
  std::map<std::uint32_t, Bytes> blocks;
  std::uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  auto add = [&](std::uint32_t address, std::size_t n) {
    Bytes data(n);
    for (auto& b : data) b = random();
    blocks[address] = data;
  };
  for (std::uint32_t a = 0x10000; a < 0x10400; a += 64) add(a, 64);
  add(0x13FFC, 4);
  for (std::uint32_t a = 0x00000; a < 0x00200; a += 64) add(a, 64);
  for (std::uint32_t a = 0x14000; a < 0x14200; a += 64) add(a, 64);
  add(0x7FFC0, 64);
  add(0x80000, 64);
  add(0xEFFC0, 64);
  // The stamp V2.40.00 at 0xC21D2 and its copy at 0xC21C9, in one block from 0xC21C0.
  Bytes stamp(32, 0xFF);
  const std::string copy = "V24000", full = "V2.40.00";
  std::copy(copy.begin(), copy.end(), stamp.begin() + 9);
  std::copy(full.begin(), full.end(), stamp.begin() + 18);
  blocks[0xC21C0] = stamp;
  return blocks;
}

bool IsLow(std::uint32_t address) {
  return address >= 0x10000 && address < 0x14000;
}

TEST(FirmwareSequence, TheFlashDumpEqualsWhatTheClientWrote) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  std::vector<std::uint8_t> expected = h.Sim().Flash().Bytes();

  ASSERT_TRUE(h.client.LinkUp(100));
  ASSERT_TRUE(h.client.QueryVersions());
  for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  std::fill(expected.begin(), expected.begin() + 0xF0000, 0xFF);

  const auto blocks = ImageBlocks();
  std::size_t sent = 0;
  for (bool lowPass : {true, false}) {
    for (const auto& [address, data] : blocks) {
      if (IsLow(address) != lowPass) continue;
      ASSERT_EQ(h.client.Write(address, data), (Bytes{kAck, 0x00})) << std::hex << address;
      std::copy(data.begin(), data.end(), expected.begin() + address);
      ++sent;
    }
  }
  EXPECT_TRUE(h.client.End());

  // The new firmware answers the next conversation with its own stamp.
  Bytes firmware;
  ASSERT_TRUE(h.client.LinkUp(7));
  ASSERT_TRUE(h.client.QueryVersions(nullptr, &firmware));
  EXPECT_EQ(Bytes(firmware.begin() + 18, firmware.begin() + 26),
            (Bytes{'V', '2', '.', '4', '0', '.', '0', '0'}));
  h.Stop();

  EXPECT_TRUE(h.Flash().Bytes() == expected);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
  EXPECT_EQ(h.Report().writes.size(), sent);
  EXPECT_EQ(h.Report().conversationsEnded, 1u);
  ASSERT_EQ(h.Report().keys.size(), 2u);
}

TEST(FirmwareSequence, ErasePairsOutOfOrderAreRefused) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(1));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Erase(0x82), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_NE(h.Violations().find("erase-82 is out of place: the boot loader expects erase pair "
                                "0x83 0xF3 (firmware sequence)"),
            std::string::npos)
      << h.Violations();
}

TEST(FirmwareSequence, EndingEarlyWithoutACauseIsAViolation) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(1));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
  EXPECT_TRUE(h.client.End());  // answered all the same
  h.Stop();
  EXPECT_NE(h.Violations().find("ended at keyed/firmware sequence step 2 although the radio "
                                "acknowledged every request"),
            std::string::npos)
      << h.Violations();
}

TEST(FirmwareSequence, SkippingTheVersionQueriesIsOutOfPlace) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(1));
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kNak, kAck}));
  h.Stop();
  EXPECT_NE(h.Violations().find("erase-84 is out of place: the boot loader expects 0x90"),
            std::string::npos)
      << h.Violations();
}

TEST(FirmwareSequence, ANewHuntInTheMiddleIsAViolation) {
  SimHarness h(WithFirmware());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(1));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
  ASSERT_TRUE(h.client.LinkUp(2));  // the radio still answers the new hunt
  h.Stop();
  EXPECT_NE(h.Violations().find("a new baud hunt while the conversation stood at "
                                "keyed/firmware sequence step 2, without the end command"),
            std::string::npos)
      << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
