// Model code, information record and link key, the ACK handshake and the end command.

#include <string>

#include <gtest/gtest.h>

#include "Queries.h"
#include "support/LineFixture.h"

namespace rq::test {
namespace {

constexpr std::uint8_t ACK = 0x06;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class QueriesTest : public LineFixture {};

TEST_F(QueriesTest, ModelCheckAcceptsOnlyTheServedModelAndMarkets) {
  struct Case {
    std::string modelCode;  // 10 bytes
    int expected;
  };
  const Case cases[] = {
      {std::string("ZR609438\x01\x02", 10), 1},
      {std::string("ZR6094A\0\0\0", 10), 1},
      {std::string("ZR6094A8\0\0", 10), 0},
      {std::string("zr609438\0\0", 10), 0},
      {std::string("ZR609538\0\0", 10), 0},
      {std::string("ZR6094 38\0", 10), 0},
      {std::string(10, '\0'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modelCode);
    context.radioInfo.fill(0);
    std::copy(c.modelCode.begin(), c.modelCode.end(), context.radioInfo.begin());
    ErrorCode slot = ERR_NONE;
    EXPECT_EQ(StepCheckModel(context, &slot), c.expected);
    EXPECT_EQ(slot, c.expected ? ERR_NONE : ERR_MODEL);
  }
}

TEST_F(QueriesTest, ReadModelCodeAcknowledgesTheRecord) {
  line.responder = ScriptedReplies({Text("ZR609438xy"), {ACK}});
  EXPECT_EQ(StepReadModelCode(context, &code), 1);
  EXPECT_EQ(std::string(context.radioInfo.begin(), context.radioInfo.begin() + 10), "ZR609438xy");
  EXPECT_EQ(WrittenPlain(), std::vector<Bytes>({{0x02}, {ACK}}));
}

TEST_F(QueriesTest, ShortModelCodeFailsWithoutAckAndLeavesTheBufferClear) {
  context.radioInfo.fill(0xEE);
  line.responder = ScriptedReplies({Text("ZR6094380")});  // 9 of 10 bytes
  EXPECT_EQ(StepReadModelCode(context, &code), 0);
  EXPECT_EQ(code, ERR_COMM);
  for (std::uint8_t b : context.radioInfo) EXPECT_EQ(b, 0);
  EXPECT_EQ(line.Writes().size(), 1u);  // no ACK sent
}

TEST_F(QueriesTest, AckHandshakeAnsweredWithAnotherByteFails) {
  line.responder = ScriptedReplies({Text("ZR609438xy"), {0x15}});
  EXPECT_EQ(StepReadModelCode(context, &code), 0);
  EXPECT_EQ(code, ERR_COMM);
}

TEST_F(QueriesTest, InfoRecordKeysTheLinkAfterClockByteAndHandshake) {
  LocalClock now;
  now.minute = 12;
  now.second = 34;
  clock.SetLocalClock(now);
  port.NewClockByte();
  ASSERT_EQ(port.ClockByte(), 46);

  Bytes record(40, 0x11);
  for (std::size_t i = 24; i <= 35; ++i) record[i] = 0xF0;  // 12 * 0xF0 = 0xB40: carries drop
  line.responder = ScriptedReplies({record, {}, {ACK}});

  EXPECT_EQ(StepReadInfoAndKey(context, &code), 1);
  EXPECT_EQ(code, ERR_NONE);
  EXPECT_EQ(port.LinkKey(), 46 ^ 0x40);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), context.radioInfo.begin()));
  // 0x03, the clock byte as it is, ACK: all before the new key.
  EXPECT_EQ(WrittenPlain(), std::vector<Bytes>({{0x03}, {46}, {ACK}}));
}

TEST_F(QueriesTest, ClockByteTravelsUnscrambledUnderAnOldKey) {
  Bytes old(40, 0);
  old[24] = 0x21;
  port.DeriveLinkKey(old.data());  // clock byte 0, key 0x21
  const std::uint8_t key = port.LinkKey();
  ASSERT_EQ(key, 0x21);
  line.responder = ScriptedReplies({Bytes(40, 0x01), {}, {ACK}}, key);

  EXPECT_EQ(StepReadInfoAndKey(context, &code), 1);
  const std::vector<LineWrite> writes = line.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].bytes, Bytes({static_cast<std::uint8_t>(0x03 ^ key)}));
  EXPECT_EQ(writes[1].bytes, Bytes({port.ClockByte()}));
  EXPECT_EQ(writes[2].bytes, Bytes({static_cast<std::uint8_t>(ACK ^ key)}));
}

TEST_F(QueriesTest, UnwritableClockByteKeepsTheKeyAndSkipsTheHandshake) {
  line.responder = ScriptedReplies({Bytes(40, 0x01), {}, {ACK}});
  line.failWriteNumber = 1;
  EXPECT_EQ(StepReadInfoAndKey(context, &code), 0);
  EXPECT_EQ(code, ERR_COMM);
  EXPECT_EQ(port.LinkKey(), 0);
  EXPECT_EQ(line.Writes().size(), 1u);
}

TEST_F(QueriesTest, ShortInfoRecordFails) {
  line.responder = ScriptedReplies({Bytes(39, 0x01)});
  EXPECT_EQ(StepReadInfoAndKey(context, &code), 0);
  EXPECT_EQ(code, ERR_COMM);
  EXPECT_EQ(line.Writes().size(), 1u);
}

TEST_F(QueriesTest, EndCommandWantsAnAck) {
  const struct {
    Bytes reply;
    int expected;
  } cases[] = {{{ACK}, 1}, {{0x15}, 0}, {{}, 0}};
  for (const auto& c : cases) {
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    fresh.responder = ScriptedReplies({c.reply});
    EXPECT_EQ(SendEndCommand(freshPort), c.expected);
    ASSERT_EQ(fresh.Writes().size(), 1u);
    EXPECT_EQ(fresh.Writes()[0].bytes, Bytes({0x45}));
  }
}

}  // namespace
}  // namespace rq::test
