// The link key: clock byte XOR the low 8 bits of the sum of record bytes
// 24..35, on every byte in both directions after the ACK exchange.
#include "SimHarness.h"

namespace rq::simtest {
namespace {

constexpr std::uint8_t kClock = 0x33;

sim::SimOptions KeyOptions() {
  auto options = TestOptions();
  options.scenario.infoRecord.fill(0x01);
  // Twelve times 0xF0 is 0xB40: only 0x40 counts. Key = 0x33 ^ 0x40 = 0x73.
  for (int i = 24; i <= 35; ++i) options.scenario.infoRecord[i] = 0xF0;
  return options;
}

TEST(LinkKey, DerivedFromTheLowByteOfTheSumAndAppliedBothWays) {
  SimHarness h(KeyOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(kClock));
  ASSERT_EQ(h.client.key, 0x73);

  // The client scrambles 0x90 with 0x73; the stamp comes back readable only
  // after removing 0x73 again.
  Bytes boot;
  ASSERT_TRUE(h.client.QueryVersions(&boot));
  EXPECT_EQ(Bytes(boot.begin(), boot.begin() + 8), (Bytes{'V', '1', '.', '0', '4', '.', '0', '0'}));
  h.Stop();
  ASSERT_EQ(h.Report().keys.size(), 1u);
  EXPECT_EQ(h.Report().keys[0].clock, kClock);
  EXPECT_EQ(h.Report().keys[0].recordSum, 0x40);
  EXPECT_EQ(h.Report().keys[0].key, 0x73);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(LinkKey, ARequestWithoutTheKeyIsRefusedAndNamedAsSuch) {
  SimHarness h(KeyOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(kClock));
  h.client.key = 0;  // forgets the key
  h.client.Send({0x90});
  EXPECT_EQ(h.client.Receive(1), Bytes{kNak ^ 0x73});  // the NAK itself travels scrambled
  h.Stop();
  EXPECT_NE(h.Violations().find("as if sent without the link key"), std::string::npos)
      << h.Violations();
}

TEST(LinkKey, TheInformationRecordAndItsHandshakeTravelUnderKeyZero) {
  SimHarness h(KeyOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(kClock));
  EXPECT_EQ(h.client.infoRecord[24], 0xF0);
  EXPECT_EQ(h.client.infoRecord[0], 0x01);
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(LinkKey, AClockByteAboveMinutePlusSecondIsAViolation) {
  SimHarness h(KeyOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(119));
  h.Stop();
  EXPECT_NE(h.Violations().find("clock byte 119 is above 118"), std::string::npos)
      << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
