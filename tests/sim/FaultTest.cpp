// Scenario options and faults: each does what it says, and the radio holds
// the updater to the refusals that its replies call for.
#include <functional>

#include "SimHarness.h"

namespace rq::simtest {
namespace {

constexpr std::uint8_t kErasePairs[] = {0x84, 0x83, 0x82, 0x81};

sim::SimOptions WithFirmware() {
  auto options = TestOptions();
  options.flash.firmwareStamp = "V2.32.00";
  return options;
}

// Link, versions and the four erase pairs of the firmware sequence.
void ReadyForBlocks(SimHarness& h) {
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(9));
  ASSERT_TRUE(h.client.QueryVersions());
  for (std::uint8_t pair : kErasePairs) ASSERT_EQ(h.client.Erase(pair), (Bytes{kAck, 0x00}));
}

Bytes WriteWithin(SimHarness& h, std::uint32_t address, milliseconds timeout) {
  h.client.Send(WritePacket(address, {1, 2, 3, 4}));
  return h.client.Receive(2, timeout);
}

TEST(Faults, NakWriteRefusesOnlyTheKthPacketAndProgramsNothingForIt) {
  auto options = WithFirmware();
  options.scenario.faults.nakWrite = 2;
  SimHarness h(options);
  ReadyForBlocks(h);
  EXPECT_EQ(WriteWithin(h, 0x10000, milliseconds(1000)), (Bytes{kAck, 0x00}));
  EXPECT_EQ(WriteWithin(h, 0x10004, milliseconds(1000)), (Bytes{kNak, kAck}));
  EXPECT_EQ(WriteWithin(h, 0x10008, milliseconds(1000)), (Bytes{kAck, 0x00}));
  h.Stop();
  EXPECT_EQ(h.Flash().At(0x10000), 1);
  EXPECT_EQ(h.Flash().At(0x10004), 0xFF);
  EXPECT_EQ(h.Flash().At(0x10008), 1);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(Faults, MuteAfterWriteAnswersTheKthPacketThenNothing) {
  auto options = WithFirmware();
  options.scenario.faults.muteAfterWrite = 1;
  SimHarness h(options);
  ReadyForBlocks(h);
  EXPECT_EQ(WriteWithin(h, 0x10000, milliseconds(1000)), (Bytes{kAck, 0x00}));
  EXPECT_TRUE(WriteWithin(h, 0x10004, milliseconds(200)).empty());
  h.client.Send({0x45});
  EXPECT_TRUE(h.client.Receive(1, milliseconds(200)).empty());
  h.Stop();
  EXPECT_EQ(h.Flash().At(0x10004), 1);  // it still programs, it only stops answering
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(Faults, HangUpAfterWriteClosesTheLineAfterTheKthPacket) {
  auto options = WithFirmware();
  options.scenario.faults.hangUpAfterWrite = 1;
  SimHarness h(options);
  ReadyForBlocks(h);
  EXPECT_EQ(WriteWithin(h, 0x10000, milliseconds(1000)), (Bytes{kAck, 0x00}));
  EXPECT_TRUE(WriteWithin(h, 0x10004, milliseconds(300)).empty());
  EXPECT_EQ(h.Stop(), sim::StopReason::kHangUp);
}

TEST(Faults, SlowEraseAnswersTheJthPairLate) {
  auto options = WithFirmware();
  options.scenario.faults.slowErase = 2;
  options.scenario.faults.slowEraseDelay = milliseconds(400);
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(9));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
  EXPECT_LT(h.client.LastWait(), milliseconds(400));
  EXPECT_EQ(h.client.Erase(0x83), (Bytes{kAck, 0x00}));
  EXPECT_GE(h.client.LastWait(), milliseconds(390));
  h.Stop();
}

TEST(Faults, CorruptReplyFlipsTheChosenByteOfTheJthReply) {
  auto options = TestOptions();
  // Replies: 1 probe answer, 2 raise, 3 ten ACKs, 4 model code.
  options.scenario.faults.corruptReply = 4;
  options.scenario.faults.corruptOffset = 1;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.Probe(B9600));
  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  ASSERT_EQ(h.client.Receive(2).size(), 2u);
  h.client.SetLine(B19200);
  h.client.Send({0x23, 0xF1});
  ASSERT_EQ(h.client.Receive(10), Bytes(10, kAck));
  h.client.Send({0x02});
  const Bytes model = h.client.Receive(10);
  ASSERT_EQ(model.size(), 10u);
  EXPECT_EQ(model[0], 'Z');
  EXPECT_EQ(model[1], 'R' ^ 0xFF);
  EXPECT_EQ(model[2], '6');
  h.Stop();
  EXPECT_NE(h.Report().requests.back().outcome.find("corrupted"), std::string::npos);
}

TEST(Faults, SilentRadioAnswersNoProbe) {
  auto options = TestOptions();
  options.scenario.faults.silent = true;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  EXPECT_FALSE(h.client.Probe(B9600, milliseconds(150)));
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(Faults, OneProbeByteSendsOnlyTheFirstAnswerByte) {
  auto options = TestOptions();
  options.scenario.faults.probeAnswerBytes = 1;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  h.client.SetLine(B9600);
  h.client.SendUnscrambled({'Q', 'P', 'R', 'M', 'X', ' ', ' '});
  EXPECT_EQ(h.client.Receive(2, milliseconds(300)).size(), 1u);
  h.Stop();
}

// What the radio's replies oblige the updater to do next.
struct Obligation {
  const char* name;
  std::function<void(sim::SimOptions&)> setup;
  std::function<void(ScriptedClient&)> goesOn;  // what a faulty updater would do
  Bytes refusal;                                // the radio's answer to that
  const char* violation;
  std::function<void(ScriptedClient&)> stops;  // what a good updater does instead
};

void EraseFirst(ScriptedClient& c) {
  ASSERT_TRUE(c.LinkUp(9));
  ASSERT_TRUE(c.QueryVersions());
  c.Send({0x84, 0xF4});
}

void QueryThenEnd(ScriptedClient& c) {
  ASSERT_TRUE(c.LinkUp(9));
  ASSERT_TRUE(c.QueryVersions());
  EXPECT_TRUE(c.End());
}

class RadioToRefuse : public ::testing::TestWithParam<Obligation> {};

TEST_P(RadioToRefuse, GoingOnIsAViolationAndStoppingIsNot) {
  auto options = TestOptions();
  GetParam().setup(options);
  {
    SimHarness h(options);
    ASSERT_TRUE(h.Start());
    GetParam().goesOn(h.client);
    EXPECT_EQ(h.client.Receive(GetParam().refusal.size()), GetParam().refusal);
    h.Stop();
    EXPECT_NE(h.Violations().find(GetParam().violation), std::string::npos) << h.Violations();
  }
  {
    SimHarness h(options);
    ASSERT_TRUE(h.Start());
    GetParam().stops(h.client);
    h.Stop();
    EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RadioToRefuse,
    ::testing::Values(Obligation{"WrongMarket",
                                 [](sim::SimOptions& o) {
                                   o.scenario.modelCode[6] = 'A';
                                   o.scenario.modelCode[7] = '8';
                                 },
                                 [](ScriptedClient& c) {
                                   ASSERT_TRUE(c.ReachModel());
                                   c.Send({0x32, 0xF1});
                                 },
                                 {kNak, kNak},
                                 "which it must refuse",
                                 [](ScriptedClient& c) {
                                   ASSERT_TRUE(c.ReachModel());
                                   EXPECT_TRUE(c.End());
                                 }},
                      Obligation{"OldFirmware",
                                 [](sim::SimOptions& o) { o.flash.firmwareStamp = "V2.31.99"; },
                                 EraseFirst,
                                 {kNak, kAck},
                                 "the updater must end the conversation",
                                 QueryThenEnd},
                      Obligation{"InconsistentVersionReply",
                                 [](sim::SimOptions& o) {
                                   o.flash.firmwareStamp = "V2.40.00";
                                   o.flash.inconsistentVersion = true;
                                 },
                                 EraseFirst,
                                 {kNak, kAck},
                                 "the updater must end the conversation",
                                 QueryThenEnd},
                      Obligation{"MalformedBootStamp",
                                 [](sim::SimOptions& o) { o.flash.bootStamp = "V1,04,00"; },
                                 [](ScriptedClient& c) {
                                   ASSERT_TRUE(c.LinkUp(9));
                                   ASSERT_TRUE(c.QueryBoot());
                                   c.Send({0x60, 0x0C, 0x21, 0xC0, 0x20});
                                 },
                                 {kNak},
                                 "after a malformed boot stamp",
                                 [](ScriptedClient& c) {
                                   ASSERT_TRUE(c.LinkUp(9));
                                   ASSERT_TRUE(c.QueryBoot());
                                   EXPECT_TRUE(c.End());
                                 }},
                      Obligation{"OtherBootLoader",
                                 [](sim::SimOptions& o) { o.flash.bootStamp = "V1.04.01"; },
                                 EraseFirst,
                                 {kNak, kAck},
                                 "the updater must refuse this radio",
                                 [](ScriptedClient& c) {
                                   // Refused without an end command: the link is left as it is.
                                   ASSERT_TRUE(c.LinkUp(9));
                                   ASSERT_TRUE(c.QueryVersions());
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scenario, MarketCodeAWithAZeroByteIsOneToUpdate) {
  auto options = TestOptions();
  options.scenario.modelCode[6] = 'A';
  options.scenario.modelCode[7] = 0x00;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(9));
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(Scenario, AfterRefusingTheBootLoaderANewRunMayStartWithoutTheEndCommand) {
  auto options = TestOptions();
  options.flash.bootStamp = "V1.04.01";
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(9));
  ASSERT_TRUE(h.client.QueryVersions());
  ASSERT_TRUE(h.client.LinkUp(10));  // the updater's next run starts with the hunt
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

}  // namespace
}  // namespace rq::simtest
