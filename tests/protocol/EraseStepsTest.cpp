// Erase command pairs, 0x93 0xF1 and the pause before the new link.

#include <gtest/gtest.h>

#include "EraseSteps.h"
#include "support/LineFixture.h"

namespace rq::test {
namespace {

constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t KEY = 0x3C;

class EraseStepsTest : public LineFixture {
 protected:
  void SetUp() override {
    LineFixture::SetUp();
    Bytes record(40, 0);
    record[35] = KEY;
    port.DeriveLinkKey(record.data());
    port.SetReadTimeout(1000);
  }
};

TEST_F(EraseStepsTest, EachStepSendsItsPairsUnderTheKeyWithTheLongTimeout) {
  struct Case {
    const char* name;
    int (*step)(RunContext&, ErrorCode*);
    std::vector<Bytes> pairs;
  };
  const Case cases[] = {
      {"triple", StepEraseTriple, {{0x84, 0xF4}, {0x83, 0xF3}, {0x82, 0xF2}}},
      {"81 F1", StepErase81F1, {{0x81, 0xF1}}},
      {"84 F4", StepErase84F4, {{0x84, 0xF4}}},
      {"93 F1", StepCommand93F1, {{0x93, 0xF1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t writesBefore = line.Writes().size();
    const std::size_t readsBefore = line.Reads().size();
    // Second reply byte is anything: only the first is looked at.
    line.responder = ScriptedReplies(std::vector<Bytes>(c.pairs.size(), Bytes{ACK, 0x99}), KEY);

    EXPECT_EQ(c.step(context, &code), 1);

    std::vector<Bytes> sent = WrittenPlain(KEY);
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(writesBefore));
    EXPECT_EQ(sent, c.pairs);
    const std::vector<LineRead> reads = line.Reads();
    for (std::size_t i = readsBefore; i < reads.size(); ++i) EXPECT_EQ(reads[i].timeoutMs, 2500u);
    EXPECT_EQ(port.ReadTimeout(), 1000u);
    EXPECT_EQ(line.TimeoutMs(), 1000u);
  }
  EXPECT_EQ(code, ERR_NONE);
}

TEST_F(EraseStepsTest, UnacknowledgedPairStopsTheStepAndRestoresTheTimeout) {
  struct Case {
    const char* name;
    std::vector<Bytes> replies;
    int failingWrite;
    std::size_t expectedWrites;
  };
  const Case cases[] = {
      {"second pair refused", {{ACK, 0}, {0x15, 0}}, -1, 2},
      {"second pair unanswered", {{ACK, 0}, {}}, -1, 2},
      {"second pair half answered", {{ACK, 0}, {ACK}}, -1, 2},
      {"second pair not written", {{ACK, 0}, {ACK, 0}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    freshPort.SetReadTimeout(777);
    fresh.responder = ScriptedReplies(c.replies);
    fresh.failWriteNumber = c.failingWrite;
    RunContext run{image, frontEnd, freshPort};

    ErrorCode slot = ERR_NONE;
    EXPECT_EQ(StepEraseTriple(run, &slot), 0);
    EXPECT_EQ(slot, ERR_NONE);  // erase failures carry no code
    const std::vector<LineWrite> writes = fresh.Writes();
    ASSERT_EQ(writes.size(), c.expectedWrites);
    EXPECT_EQ(writes[0].bytes, Bytes({0x84, 0xF4}));
    if (c.expectedWrites > 1) {
      EXPECT_EQ(writes[1].bytes, Bytes({0x83, 0xF3}));
    }
    EXPECT_EQ(freshPort.ReadTimeout(), 777u);
    EXPECT_EQ(fresh.TimeoutMs(), 777u);
  }
}

TEST_F(EraseStepsTest, ReplyAfterTheLongTimeoutCountsAsMissing) {
  line.responder = ScriptedReplies({{}});
  const std::uint32_t start = ElapsedMs();
  EXPECT_EQ(StepErase81F1(context, &code), 0);
  EXPECT_EQ(ElapsedMs() - start, 2500u);
}

TEST_F(EraseStepsTest, SettleWaitsAtLeastTwoAndAHalfSecondsAndSucceeds) {
  const std::uint32_t start = ElapsedMs();
  EXPECT_EQ(StepSettle(context, &code), 1);
  EXPECT_GE(ElapsedMs() - start, 2500u);
  EXPECT_TRUE(line.Writes().empty());
  EXPECT_EQ(code, ERR_NONE);
}

}  // namespace
}  // namespace rq::test
