// The baud hunt and the three two-byte link commands, on a fake line.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "LinkProcedures.h"
#include "LinkSteps.h"
#include "support/LineFixture.h"

namespace rq::test {
namespace {

constexpr std::uint8_t ACK = 0x06;

std::string RateOf(const std::string& settings) {
  return settings.substr(0, settings.find(','));
}

struct HuntCase {
  const char* name;
  std::set<std::string> twoByteRates;  // the boot loader answers fully here
  std::set<std::string> oneByteRates;  // only one answer byte comes here
  int failingWrite;                    // -1: every write goes out
  int expectedResult;
  std::vector<std::string> expectedProbeRates;
  std::string expectedFinalSettings;
  std::uint32_t expectedElapsedMs;
};

// A silent rate costs 200 + 100 + 500 ms; a rate with one answer byte adds
// the 500 ms pause and one more 500 ms time-out; an answer adds the 200 ms
// settle after the switch back to 9600.
const HuntCase kHuntCases[] = {
    {"answers at 9600", {"9600"}, {}, -1, 0, {"9600"}, "9600,N,8,2", 800 + 200},
    {"answers only at 38400",
     {"38400"},
     {},
     -1,
     0,
     {"9600", "19200", "4800", "2400", "1200", "38400"},
     "9600,N,8,2",
     6 * 800 + 200},
    {"answers only at 57600",
     {"57600"},
     {},
     -1,
     0,
     {"9600", "19200", "4800", "2400", "1200", "38400", "57600"},
     "9600,N,8,2",
     7 * 800 + 200},
    {"one answer byte at 9600, two at 19200",
     {"19200"},
     {"9600"},
     -1,
     0,
     {"9600", "19200"},
     "9600,N,8,2",
     1300 + 800 + 200},
    {"no radio",
     {},
     {},
     -1,
     1,
     {"9600", "19200", "4800", "2400", "1200", "38400", "57600"},
     "57600,N,8,2",
     7 * 800},
    {"probe write refused at the second rate",
     {"38400"},
     {},
     1,
     1,
     {"9600"},
     "19200,N,8,2",
     800 + 200},
};

class HuntTest : public LineFixture, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(HuntTest, FindsTheBootLoaderAtTheRightRate) {
  const HuntCase& c = GetParam();
  line.failWriteNumber = c.failingWrite;
  line.responder = [&c](const Bytes& written, const std::string& settings) -> Bytes {
    EXPECT_EQ(std::string(written.begin(), written.end()), "QPRMX  ");
    const std::string rate = RateOf(settings);
    if (c.twoByteRates.count(rate)) return {0x31, 0xC4};  // any two bytes will do
    if (c.oneByteRates.count(rate)) return {0x31};
    return {};
  };
  port.SetReadTimeout(1234);  // whatever the caller had is put back
  const std::uint32_t start = ElapsedMs();

  EXPECT_EQ(FindBootLoader(port), c.expectedResult);

  std::vector<std::string> probed;
  for (const LineWrite& w : line.Writes()) probed.push_back(RateOf(w.settings));
  EXPECT_EQ(probed, c.expectedProbeRates);
  EXPECT_EQ(port.GetSettings(), c.expectedFinalSettings);
  EXPECT_EQ(line.Settings(), c.expectedFinalSettings);
  EXPECT_EQ(ElapsedMs() - start, c.expectedElapsedMs);
  EXPECT_EQ(port.ReadTimeout(), 1234u);
  EXPECT_EQ(line.TimeoutMs(), 1234u);
  for (const LineRead& r : line.Reads()) EXPECT_EQ(r.timeoutMs, 500u);
  EXPECT_EQ(port.LinkKey(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, HuntTest, ::testing::ValuesIn(kHuntCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

class LinkProcedureTest : public LineFixture {};

TEST_F(LinkProcedureTest, HuntStartsANewClockByteAndDropsTheOldKey) {
  LocalClock now;
  now.minute = 59;
  now.second = 59;
  clock.SetLocalClock(now);
  Bytes record(40, 0);
  record[24] = 0x77;
  port.DeriveLinkKey(record.data());  // some key from an earlier link
  ASSERT_NE(port.LinkKey(), 0);
  line.responder = ScriptedReplies({{0x00, 0x00}});

  EXPECT_EQ(FindBootLoader(port), 0);
  EXPECT_EQ(port.ClockByte(), 118);
  EXPECT_EQ(port.LinkKey(), 0);
  ASSERT_EQ(line.Writes().size(), 1u);
  EXPECT_EQ(line.Writes()[0].bytes, Bytes({'Q', 'P', 'R', 'M', 'X', ' ', ' '}));  // unscrambled
}

struct ReplyCase {
  const char* name;
  std::vector<Bytes> replies;
  int failingWrite;
  int expectedResult;
};

const ReplyCase kRaiseCases[] = {
    {"ACK first", {{ACK, 0x42}}, -1, 0},   {"ACK second", {{0x42, ACK}}, -1, 0},
    {"no ACK", {{0x42, 0x43}}, -1, 1},     {"one byte only", {{ACK}}, -1, 1},
    {"write refused", {{ACK, ACK}}, 0, 1},
};

TEST_F(LinkProcedureTest, RaiseBaudRateMovesTo19200OnlyOnAnAck) {
  for (const ReplyCase& c : kRaiseCases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    fresh.responder = ScriptedReplies(c.replies);
    fresh.failWriteNumber = c.failingWrite;
    ASSERT_EQ(freshPort.SetOpen(1), 1);

    EXPECT_EQ(RaiseBaudRate(freshPort), c.expectedResult);
    EXPECT_EQ(fresh.Settings(), c.expectedResult == 0 ? "19200,N,8,2" : "9600,N,8,2");
    if (c.failingWrite < 0) {
      ASSERT_EQ(fresh.Writes().size(), 1u);
      EXPECT_EQ(fresh.Writes()[0].bytes, Bytes({0x12, 0xF2}));
    }
  }
}

TEST_F(LinkProcedureTest, ConfirmLinkWantsTenAcks) {
  struct Case {
    const char* name;
    Bytes reply;
    int expectedResult;
    std::size_t expectedReads;
  };
  const Case cases[] = {
      {"ten ACK", Bytes(10, ACK), 0, 2},
      {"no ACK in the first two: the other eight are not awaited",
       Bytes{0x00, 0x01, ACK, ACK, ACK, ACK, ACK, ACK, ACK, ACK}, 1, 1},
      {"ACK in one of the first two, then eight ACK",
       Bytes{0x00, ACK, ACK, ACK, ACK, ACK, ACK, ACK, ACK, ACK}, 1, 2},
      {"the last one is not ACK", Bytes{ACK, ACK, ACK, ACK, ACK, ACK, ACK, ACK, ACK, 0x15}, 1, 2},
      {"nine bytes only", Bytes(9, ACK), 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    fresh.responder = ScriptedReplies({c.reply});
    ASSERT_EQ(freshPort.SetOpen(1), 1);

    EXPECT_EQ(ConfirmLink(freshPort), c.expectedResult);
    ASSERT_EQ(fresh.Writes().size(), 1u);
    EXPECT_EQ(fresh.Writes()[0].bytes, Bytes({0x23, 0xF1}));
    EXPECT_EQ(fresh.Reads().size(), c.expectedReads);
  }
}

TEST_F(LinkProcedureTest, Command32F1WantsAnAckInEitherByte) {
  const ReplyCase cases[] = {
      {"ACK first", {{ACK, 0x42}}, -1, 0},   {"ACK second", {{0x42, ACK}}, -1, 0},
      {"no ACK", {{0x42, 0x43}}, -1, 1},     {"one byte only", {{ACK}}, -1, 1},
      {"write refused", {{ACK, ACK}}, 0, 1},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    fresh.responder = ScriptedReplies(c.replies);
    fresh.failWriteNumber = c.failingWrite;
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    EXPECT_EQ(Command32F1(freshPort), c.expectedResult);
  }
}

TEST_F(LinkProcedureTest, LinkCommandsTravelUnderTheLinkKey) {
  Bytes record(40, 0);
  record[30] = 0x5C;
  port.DeriveLinkKey(record.data());
  const std::uint8_t key = port.LinkKey();
  ASSERT_NE(key, 0);
  line.responder = ScriptedReplies({{ACK, ACK}, Bytes(10, ACK), {ACK, ACK}}, key);

  EXPECT_EQ(RaiseBaudRate(port), 0);
  EXPECT_EQ(ConfirmLink(port), 0);
  EXPECT_EQ(Command32F1(port), 0);
  EXPECT_EQ(WrittenPlain(key), std::vector<Bytes>({{0x12, 0xF2}, {0x23, 0xF1}, {0x32, 0xF1}}));
}

TEST_F(LinkProcedureTest, StepsTurnFailuresIntoTheirCodes) {
  struct Case {
    const char* name;
    int (*step)(RunContext&, ErrorCode*);
    ErrorCode expected;
  };
  const Case cases[] = {
      {"hunt", StepFindBootLoader, ERR_LINK},
      {"raise", StepRaiseBaudRate, ERR_COMM},
      {"confirm", StepConfirmLink, ERR_COMM},
      {"32 F1", StepCommand32F1, ERR_COMM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorCode slot = ERR_NONE;
    EXPECT_EQ(c.step(context, &slot), 0);  // the line stays silent
    EXPECT_EQ(slot, c.expected);
    EXPECT_EQ(c.step(context, nullptr), 0);  // no slot: nothing stored, no crash
  }
}

TEST_F(LinkProcedureTest, OpenAndCloseSteps) {
  EXPECT_EQ(StepOpenPort(context, &code), 1);  // already open: nothing happens
  EXPECT_EQ(line.Opens(), 1);
  EXPECT_EQ(StepClosePort(context, &code), 1);
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(StepClosePort(context, &code), 1);  // already closed
  EXPECT_EQ(code, ERR_NONE);

  line.refuseOpen = true;
  EXPECT_EQ(StepOpenPort(context, &code), 0);
  EXPECT_EQ(code, ERR_PORT_OPEN);
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchDevice);
}

}  // namespace
}  // namespace rq::test
