// Wire time: replies come no earlier than a real cable at the line's rate
// would allow. These bounds are the pacing itself, so they are lower bounds
// only; nothing here measures how fast the radio is.
#include "SimHarness.h"

namespace rq::simtest {
namespace {

// 8N2 is 11 bits a byte: 19200 baud carries a byte in 11/19200 s.
constexpr double kByteMs = 11.0 * 1000.0 / 19200.0;

sim::SimOptions WireTimeOptions() {
  auto options = TestOptions();
  options.scenario.pacing.wireTime = true;
  options.scenario.pacing.programMsPerBlock = 5.0;
  options.flash.firmwareStamp = "V2.32.00";
  return options;
}

TEST(WireTime, TheInformationRecordTakesFortyByteTimes) {
  SimHarness h(WireTimeOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.ReachModel());
  h.client.Send({0x32, 0xF1});
  ASSERT_EQ(h.client.Receive(2).size(), 2u);
  h.client.Send({0x03});
  ASSERT_EQ(h.client.Receive(40).size(), 40u);
  // 1 byte in, 40 bytes out.
  EXPECT_GE(h.client.LastWait().count(), static_cast<long>(0.95 * 41 * kByteMs));
}

TEST(WireTime, AWritePacketWaitsForItsBytesTheProgrammingAndTheReply) {
  SimHarness h(WireTimeOptions());
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(3));
  ASSERT_TRUE(h.client.QueryVersions());
  for (std::uint8_t pair : {0x84, 0x83, 0x82, 0x81}) {
    ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
  }
  ASSERT_EQ(h.client.Write(0x10000, Bytes(64, 0x42)), (Bytes{kAck, 0x00}));
  // 70 bytes in, 5 ms of programming, 2 bytes out.
  EXPECT_GE(h.client.LastWait().count(), static_cast<long>(0.95 * (72 * kByteMs + 5.0)));
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
