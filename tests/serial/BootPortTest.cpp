// CBootPort's own logic: clock byte, link key, settings text, and what a
// failed scrambled read does to the caller's buffer.

#include <gtest/gtest.h>

#include <array>

#include "FakeSerialBackend.h"
#include "serial/BootPort.h"
#include "serial/ManualTimeSource.h"

namespace rq::test {
namespace {

using Record = std::array<std::uint8_t, 40>;

class BootPortLogic : public ::testing::Test {
 protected:
  void SetClock(std::uint16_t minute, std::uint16_t second) {
    LocalClock now;
    now.year = 2024;
    now.hour = 23;
    now.minute = minute;
    now.second = second;
    clock.SetLocalClock(now);
  }
  ManualTimeSource clock;
  ScopedTimeSource useClock{clock};
  FakeSerialBackend line;
  CBootPort port{line};
};

TEST_F(BootPortLogic, StartsWithTheInitialSettingsAndKeyZero) {
  EXPECT_EQ(port.GetSettings(), "9600,N,8,2");
  EXPECT_EQ(port.LinkKey(), 0);
  EXPECT_EQ(port.ClockByte(), 0);
  EXPECT_EQ(port.PortNumber(), 1);
}

TEST_F(BootPortLogic, ClockByteIsMinutePlusSecondAndResetsTheKey) {
  const struct {
    std::uint16_t minute, second;
    std::uint8_t clockByte;
  } cases[] = {{59, 59, 118}, {0, 0, 0}, {12, 34, 46}};
  for (const auto& c : cases) {
    Record record{};
    record[24] = 0x77;
    port.DeriveLinkKey(record.data());  // some key from an earlier link
    SetClock(c.minute, c.second);
    port.NewClockByte();
    EXPECT_EQ(port.ClockByte(), c.clockByte) << c.minute << ":" << c.second;
    EXPECT_EQ(port.LinkKey(), 0);
  }
}

TEST_F(BootPortLogic, LinkKeyIsClockXorLowByteOfTheSumOfRecordBytes24To35) {
  struct Case {
    const char* what;
    std::uint16_t minute, second;
    std::uint8_t inRange;     // value of each of bytes 24..35
    std::uint8_t outOfRange;  // value of every other byte
    std::uint8_t key;
  };
  const Case cases[] = {
      {"all zero at 59:59", 59, 59, 0x00, 0x00, 118},
      {"bytes outside 24..35 do not count", 0, 0, 0x01, 0xFF, 12},
      {"the sum keeps only its low 8 bits", 0, 0, 0xFF, 0x00, 0xF4},  // 12 * 0xFF = 0xBF4
      {"clock and sum combine by XOR", 10, 20, 0x10, 0x00, 0x1E ^ 0xC0},
  };
  for (const Case& c : cases) {
    Record record;
    record.fill(c.outOfRange);
    for (std::size_t i = 24; i <= 35; ++i) record[i] = c.inRange;
    SetClock(c.minute, c.second);
    port.NewClockByte();
    port.DeriveLinkKey(record.data());
    EXPECT_EQ(port.LinkKey(), c.key) << c.what;
  }
}

TEST_F(BootPortLogic, SettingsTailStartsAtTheFirstCommaAfterTheFirstCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"9600,N,8,2", ",N,8,2"},
      {"19200, N, 8, 2", ",N,8,2"},
      {",N,8,2", ",8,2"},  // the search skips the first character
      {"9600", ""},
  };
  for (const auto& [settings, tail] : cases) {
    port.SetSettings(settings);
    EXPECT_EQ(port.GetSettingsTail(), tail) << settings;
  }
}

TEST_F(BootPortLogic, ScrambledReadThatComesShortLeavesTheDestinationAsItWas) {
  line.ports["COM1"] = FakePort{};
  ASSERT_EQ(port.Open(), 1);
  Record record{};
  record[24] = 0x5A;
  port.DeriveLinkKey(record.data());

  line.incoming = {0x11, 0x22, 0x33};  // one byte short of four
  std::array<std::uint8_t, 4> destination = {0xA0, 0xA1, 0xA2, 0xA3};
  EXPECT_EQ(port.ReadScrambled(destination.data(), 4), 0);
  EXPECT_EQ(destination, (std::array<std::uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
}

TEST_F(BootPortLogic, TheProcessWidePortStartsOnPortOneWithTheInitialSettings) {
  CBootPort& shared = TheBootPort();
  EXPECT_EQ(&shared, &TheBootPort());
  EXPECT_EQ(shared.PortNumber(), 1);
  EXPECT_EQ(shared.GetSettings(), "9600,N,8,2");
  EXPECT_EQ(shared.LinkKey(), 0);
  EXPECT_EQ(shared.IsOpen(), 0);
}

}  // namespace
}  // namespace rq::test
