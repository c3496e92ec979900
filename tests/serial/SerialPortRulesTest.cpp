// The open/closed rules of CSerialPort, on a scripted backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSerialBackend.h"
#include "serial/ManualTimeSource.h"
#include "serial/SerialPort.h"

namespace rq::test {
namespace {

using Log = std::vector<std::string>;

class SerialPortRules : public ::testing::Test {
 protected:
  SerialPortRules() {
    line.ports["COM1"] = FakePort{};
    line.ports["COM2"] = FakePort{};
  }
  ManualTimeSource clock;  // the subtype query's short waits cost no time
  ScopedTimeSource useClock{clock};
  FakeSerialBackend line;
  CSerialPort port{line};
};

TEST_F(SerialPortRules, StartsClosedOnPortOneWithTheInitialValues) {
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_EQ(port.PortNumber(), 1);
  EXPECT_EQ(port.InputQueueSize(), 512);
  EXPECT_EQ(port.OutputQueueSize(), 512);
  EXPECT_EQ(port.ReadTimeout(), 1000u);
  EXPECT_EQ(port.ReadTimeoutMultiplier(), 0u);
  EXPECT_EQ(port.DeviceName(), "COM1");
}

TEST_F(SerialPortRules, SettersOnAClosedPortOnlyStoreAndOpenAppliesThemInOrder) {
  EXPECT_EQ(port.SetPortNumber(2), 1);
  EXPECT_EQ(port.SetInputQueueSize(1024), 1);
  EXPECT_EQ(port.SetOutputQueueSize(256), 1);
  EXPECT_EQ(port.SetSettings("19200,E,7,1"), 1);
  EXPECT_EQ(port.SetReadTimeout(2500), 1);
  EXPECT_TRUE(line.log.empty());

  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(line.log, (Log{"COM2 open", "COM2 queues 1024/256", "COM2 queues 1024/256",
                           "COM2 settings 19200,E,7,1", "COM2 timeouts 2500/0", "COM2 rts low"}));
}

TEST_F(SerialPortRules, SettersOnAnOpenPortApplyAtOnce) {
  ASSERT_EQ(port.Open(), 1);
  line.log.clear();
  EXPECT_EQ(port.SetSettings("4800,N,8,1"), 1);
  EXPECT_EQ(port.SetReadTimeout(500), 1);
  EXPECT_EQ(port.SetInputQueueSize(64), 1);
  EXPECT_EQ(line.log,
            (Log{"COM1 settings 4800,N,8,1", "COM1 timeouts 500/0", "COM1 queues 64/512"}));
}

TEST_F(SerialPortRules, SettingsTextLosesEveryBlank) {
  port.SetSettings(" 9600, N, 8, 2");
  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(line.log.at(3), "COM1 settings 9600,N,8,2");
}

TEST_F(SerialPortRules, PortNumberZeroKeepsTheStoredNumber) {
  ASSERT_EQ(port.SetPortNumber(2), 1);
  EXPECT_EQ(port.SetPortNumber(0), 1);
  EXPECT_EQ(port.PortNumber(), 2);
  EXPECT_TRUE(line.log.empty());

  // On an open port a 0 still closes and reopens the same port.
  ASSERT_EQ(port.Open(), 1);
  line.log.clear();
  EXPECT_EQ(port.SetPortNumber(0), 1);
  EXPECT_EQ(port.PortNumber(), 2);
  EXPECT_EQ(line.log.at(0), "COM2 close");
  EXPECT_EQ(line.log.at(1), "COM2 open");
}

TEST_F(SerialPortRules, NewNumberOnAnOpenPortMovesItAndReleasesTheOldOneEvenIfTheNewFails) {
  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(port.SetPortNumber(2), 1);
  EXPECT_EQ(port.IsOpen(), 1);
  EXPECT_EQ(line.openNow, (std::set<std::string>{"COM2"}));

  EXPECT_EQ(port.SetPortNumber(7), 0);  // no COM7
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_EQ(port.PortNumber(), 7);
  EXPECT_TRUE(line.openNow.empty());
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchDevice);
}

TEST_F(SerialPortRules, SetOpenDoesNothingWhenTheStateIsAlreadyTheWantedOne) {
  EXPECT_EQ(port.SetOpen(0), 1);
  EXPECT_TRUE(line.log.empty());

  EXPECT_EQ(port.SetOpen(1), 1);
  EXPECT_EQ(port.SetOpen(1), 1);
  EXPECT_EQ(line.opens, 1);
  EXPECT_EQ(port.IsOpen(), 1);

  EXPECT_EQ(port.SetOpen(0), 1);
  EXPECT_EQ(port.SetOpen(0), 1);
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_TRUE(line.openNow.empty());
}

TEST_F(SerialPortRules, RefusedConfigurationLeavesThePortOpenUntilClose) {
  line.ports["COM1"].refusesSettings = true;
  EXPECT_EQ(port.Open(), 0);
  EXPECT_EQ(port.IsOpen(), 1);
  // Configuration stops at the first refusal: no time-outs, no RTS.
  EXPECT_EQ(line.log.back(), "COM1 settings 9600,N,8,2");
  EXPECT_EQ(port.Close(), 1);
  EXPECT_EQ(port.IsOpen(), 0);
  EXPECT_TRUE(line.openNow.empty());
}

TEST_F(SerialPortRules, FailedOpenKeepsTheReasonAndLeavesThePortClosed) {
  struct Case {
    OpenFailure scripted;
    OpenFailure reported;
  };
  const Case cases[] = {{OpenFailure::Busy, OpenFailure::Busy},
                        {OpenFailure::PermissionDenied, OpenFailure::PermissionDenied},
                        {OpenFailure::Other, OpenFailure::Other}};
  for (const Case& c : cases) {
    line.ports["COM1"].failure = c.scripted;
    EXPECT_EQ(port.Open(), 0);
    EXPECT_EQ(port.IsOpen(), 0);
    EXPECT_EQ(port.LastOpenFailure(), c.reported);
  }
  line.ports.erase("COM1");
  EXPECT_EQ(port.Open(), 0);
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchDevice);
}

TEST_F(SerialPortRules, ClosedPortNeitherWritesNorReadsNorClosesTwice) {
  const std::uint8_t byte = 0x06;
  std::uint8_t destination = 0xAA;
  EXPECT_EQ(port.WriteRaw(&byte, 1), 0);
  EXPECT_EQ(port.ReadRaw(&destination, 1), 0);
  EXPECT_EQ(destination, 0xAA);
  EXPECT_EQ(port.GetProviderSubtype(), -1);

  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(port.Close(), 1);
  EXPECT_EQ(port.Close(), 0);  // nothing left to release
  EXPECT_EQ(line.log.back(), "COM1 close");
}

TEST_F(SerialPortRules, WriteDropsStaleInputFirstAndReadNeedsTheWholeCount) {
  ASSERT_EQ(port.Open(), 1);
  line.incoming = {0x01, 0x02};  // arrived before the request
  const std::uint8_t request[] = {0x12, 0xF2};
  EXPECT_EQ(port.WriteRaw(request, 2), 1);
  EXPECT_EQ(line.written, (std::vector<std::uint8_t>{0x12, 0xF2}));

  line.incoming = {0x06};
  std::uint8_t reply[2] = {};
  EXPECT_EQ(port.ReadRaw(reply, 2), 0);  // one byte short
  line.incoming = {0x06, 0x07};
  EXPECT_EQ(port.ReadRaw(reply, 2), 1);
  EXPECT_EQ(reply[1], 0x07);
}

TEST_F(SerialPortRules, RS232OnlyForSubtypeOne) {
  const std::pair<std::int32_t, int> cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
  for (const auto& [subtype, expected] : cases) {
    line.ports["COM1"].subtype = subtype;
    ASSERT_EQ(port.Open(), 1);
    EXPECT_EQ(port.IsRS232Port(), expected) << "subtype " << subtype;
    port.Close();
  }
}

TEST_F(SerialPortRules, DevicePathWinsOverTheNumberUntilANewNumberIsSet) {
  line.ports["/dev/pts/9"] = FakePort{};
  EXPECT_EQ(port.SetDevicePath("/dev/pts/9"), 1);
  EXPECT_EQ(port.DeviceName(), "/dev/pts/9");
  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(line.openNow, (std::set<std::string>{"/dev/pts/9"}));

  EXPECT_EQ(port.SetPortNumber(2), 1);
  EXPECT_EQ(port.DeviceName(), "COM2");
  EXPECT_EQ(line.openNow, (std::set<std::string>{"COM2"}));
}

}  // namespace
}  // namespace rq::test
