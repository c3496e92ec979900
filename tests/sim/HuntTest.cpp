// The baud hunt: the probe is answered only at the scenario's rates and only
// at 8N2, and the link then goes on at 9600 baud.
#include "SimHarness.h"

namespace rq::simtest {
namespace {

struct Rate {
  speed_t speed;
  std::uint32_t baud;
};
// The order in which the updater tries them.
constexpr Rate kHuntOrder[] = {{B9600, 9600}, {B19200, 19200}, {B4800, 4800},  {B2400, 2400},
                               {B1200, 1200}, {B38400, 38400}, {B57600, 57600}};

class HuntAtEachRate : public ::testing::TestWithParam<Rate> {};

TEST_P(HuntAtEachRate, AnswersOnlyAtItsRateAndThenTakesTheRaiseAt9600) {
  auto options = TestOptions();
  options.scenario.answerRates = {GetParam().baud};
  SimHarness h(options);
  ASSERT_TRUE(h.Start());

  std::uint32_t answeredAt = 0;
  for (const Rate& rate : kHuntOrder) {
    if (h.client.Probe(rate.speed, milliseconds(rate.baud == GetParam().baud ? 1000 : 60))) {
      answeredAt = rate.baud;
      break;
    }
  }
  EXPECT_EQ(answeredAt, GetParam().baud);

  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  EXPECT_EQ(h.client.Receive(2), (Bytes{kAck, 0x00}));
  h.Stop();
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

INSTANTIATE_TEST_SUITE_P(Rates, HuntAtEachRate, ::testing::ValuesIn(kHuntOrder),
                         [](const auto& info) { return std::to_string(info.param.baud); });

TEST(Hunt, AProbeWithTheWrongFramingIsNotAnsweredAndIsAViolation) {
  SimHarness h;
  ASSERT_TRUE(h.Start());
  h.client.SetLine(B9600, /*twoStopBits=*/false);
  h.client.SendUnscrambled({'Q', 'P', 'R', 'M', 'X', ' ', ' '});
  EXPECT_TRUE(h.client.Receive(2, milliseconds(150)).empty());
  h.Stop();
  EXPECT_NE(h.Violations().find("probe at 9600 8N1"), std::string::npos) << h.Violations();
}

TEST(Hunt, TheRaiseMustComeAt9600WhateverRateAnswered) {
  auto options = TestOptions();
  options.scenario.answerRates = {38400};
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.Probe(B38400));
  h.client.Send({0x12, 0xF2});  // still at 38400
  EXPECT_EQ(h.client.Receive(2), (Bytes{kNak, kNak}));
  h.Stop();
  EXPECT_NE(h.Violations().find("raise-baud came at 38400 8N2"), std::string::npos)
      << h.Violations();
}

TEST(Hunt, OtherBytesAtAnAnswerRateAreViolationsButIgnoredElsewhere) {
  SimHarness h;
  ASSERT_TRUE(h.Start());
  h.client.SetLine(B19200);  // not an answer rate: a real radio hears noise
  h.client.SendUnscrambled({0x12, 0x34});
  EXPECT_TRUE(h.client.Receive(1, milliseconds(150)).empty());
  h.client.SetLine(B9600);
  h.client.SendUnscrambled({'Q', 'P', 'R', 'M', 'X', ' '});  // one blank short
  EXPECT_TRUE(h.client.Receive(1, milliseconds(500)).empty());
  h.Stop();
  ASSERT_EQ(h.Report().violations.size(), 1u) << h.Violations();
  EXPECT_NE(h.Violations().find("at 9600 8N2 where only the probe belongs"), std::string::npos);
}

}  // namespace
}  // namespace rq::simtest
