// Reading the radio's boot loader and firmware stamps, and what they decide.

#include <string>

#include <gtest/gtest.h>

#include "VersionSteps.h"
#include "support/FakeRadio.h"
#include "support/LineFixture.h"

namespace rq::test {
namespace {

constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t KEY = 0x5B;  // the derived key the queries travel under

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

class VersionStepsTest : public LineFixture {
 protected:
  void SetUp() override {
    LineFixture::SetUp();
    Bytes record(40, 0);
    record[24] = KEY;
    port.DeriveLinkKey(record.data());  // clock byte 0
    ASSERT_EQ(port.LinkKey(), KEY);
  }
};

struct BootCase {
  const char* name;
  std::vector<Bytes> replies;  // to 0x90, then to the ACK
  int failingWrite;
  int expectedResult;
  ErrorCode expectedCode;
  int expectedMatches;
};

const BootCase kBootCases[] = {
    {"the supported version", {Text("V1.04.00xy"), {ACK}}, -1, 1, ERR_NONE, 1},
    {"another version passes the step", {Text("V1.04.01xy"), {ACK}}, -1, 1, ERR_NONE, 0},
    {"an older one too", {Text("V0.99.99xy"), {ACK}}, -1, 1, ERR_NONE, 0},
    {"query write refused", {}, 0, 0, ERR_VERSION_FORMAT, 0},
    {"reply short", {Text("V1.04.00x")}, -1, 0, ERR_VERSION_FORMAT, 0},
    {"handshake answered wrongly", {Text("V1.04.00xy"), {0x15}}, -1, 0, ERR_NONE, 1},
    {"handshake unanswered", {Text("V1.04.00xy"), {}}, -1, 0, ERR_NONE, 1},
    {"malformed stamp", {Text("V1,04,00xy"), {ACK}}, -1, 0, ERR_VERSION_FORMAT, 1},
};

TEST_F(VersionStepsTest, BootVersionStep) {
  for (const BootCase& c : kBootCases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    Bytes record(40, 0);
    record[24] = KEY;
    freshPort.DeriveLinkKey(record.data());
    fresh.responder = ScriptedReplies(c.replies, KEY);
    fresh.failWriteNumber = c.failingWrite;
    RunContext run{image, frontEnd, freshPort};
    run.radioBootVersion.fill(0xEE);
    run.bootVersionMatches = 7;

    ErrorCode slot = ERR_NONE;
    EXPECT_EQ(StepCheckBootVersion(run, &slot), c.expectedResult);
    EXPECT_EQ(slot, c.expectedCode);
    EXPECT_EQ(run.bootVersionMatches, c.expectedMatches);
    if (c.expectedCode == ERR_VERSION_FORMAT && c.expectedMatches == 0) {
      for (std::uint8_t b : run.radioBootVersion) EXPECT_EQ(b, 0);  // cleared, never filled
    }
  }
}

struct FirmwareCase {
  const char* name;
  Bytes reply;
  int expectedResult;
  ErrorCode expectedCode;
  int expectedBlank;
  int expectedTooOld;
  std::string expectedStamp;  // radioFirmwareVersion, 8 bytes
};

Bytes Inconsistent(const std::string& stamp, std::size_t offset) {
  Bytes reply = FirmwareReplyFor(stamp);
  reply[offset] ^= 0x01;
  return reply;
}

Bytes MalformedNewer() {
  Bytes reply = FirmwareReplyFor("V2.40.00");
  reply[20] = ',';  // a point position: not repeated at 9..14, so still consistent
  return reply;
}

Bytes StampWithZero() {
  Bytes reply = FirmwareReplyFor("V2.40.00");
  reply[23] = 0;  // the copy stops at a zero byte
  return reply;
}

const FirmwareCase kFirmwareCases[] = {
    {"exactly the oldest accepted", FirmwareReplyFor("V2.32.00"), 1, ERR_NONE, 0, 0, "V2.32.00"},
    {"newer", FirmwareReplyFor("V3.00.00"), 1, ERR_NONE, 0, 0, "V3.00.00"},
    {"older", FirmwareReplyFor("V2.31.99"), 0, ERR_OLD_FIRMWARE, 0, 2, "V2.31.99"},
    {"blank flash", Bytes(32, 0xFF), 1, ERR_NONE, 1, 0, std::string(8, '\xFF')},
    {"malformed, digits not older", MalformedNewer(), 0, ERR_VERSION_FORMAT, 0, 0, "V2,40.00"},
    {"malformed and older", FirmwareReplyFor("X1.00.00"), 0, ERR_OLD_FIRMWARE, 0, 2, "X1.00.00"},
    {"copies differ at 9/18", Inconsistent("V2.40.00", 9), 0, ERR_OLD_FIRMWARE, 0, 2,
     std::string(8, '\0')},
    {"copies differ at 25", Inconsistent("V2.40.00", 25), 0, ERR_OLD_FIRMWARE, 0, 2,
     std::string(8, '\0')},
    {"copies differ at 13/24", Inconsistent("V2.40.00", 13), 0, ERR_OLD_FIRMWARE, 0, 2,
     std::string(8, '\0')},
    {"zero byte ends the stamp", StampWithZero(), 0, ERR_VERSION_FORMAT, 0, 0,
     std::string("V2.40\0\0\0", 8)},
    {"reply short", Bytes(31, 0xFF), 0, ERR_NONE, 0, 0, std::string(8, '\0')},
};

TEST_F(VersionStepsTest, FirmwareVersionStep) {
  for (const FirmwareCase& c : kFirmwareCases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    Bytes record(40, 0);
    record[24] = KEY;
    freshPort.DeriveLinkKey(record.data());
    fresh.responder = ScriptedReplies({c.reply}, KEY);
    RunContext run{image, frontEnd, freshPort};
    run.firmwareBlank = 5;
    run.firmwareTooOld = 5;
    run.radioFirmwareVersion.fill(0xEE);

    ErrorCode slot = ERR_NONE;
    EXPECT_EQ(StepCheckFirmwareVersion(run, &slot), c.expectedResult);
    EXPECT_EQ(slot, c.expectedCode);
    EXPECT_EQ(run.firmwareBlank, c.expectedBlank);
    EXPECT_EQ(run.firmwareTooOld, c.expectedTooOld);
    EXPECT_EQ(std::string(run.radioFirmwareVersion.begin(), run.radioFirmwareVersion.end()),
              c.expectedStamp);
    ASSERT_EQ(fresh.Writes().size(), 1u);
    Bytes plain = fresh.Writes()[0].bytes;
    for (std::uint8_t& b : plain) b ^= KEY;
    EXPECT_EQ(plain, Bytes({0x60, 0x0C, 0x21, 0xC0, 0x20}));
  }
}

TEST_F(VersionStepsTest, FirmwareQueryWriteRefusedFailsWithoutACode) {
  line.failWriteNumber = 0;
  context.firmwareBlank = 1;
  EXPECT_EQ(StepCheckFirmwareVersion(context, &code), 0);
  EXPECT_EQ(code, ERR_NONE);
  EXPECT_EQ(context.firmwareBlank, 0);
  EXPECT_EQ(context.firmwareTooOld, 0);
}

}  // namespace
}  // namespace rq::test
