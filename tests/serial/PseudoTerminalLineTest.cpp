// CBootPort on the POSIX backend over a real pseudo-terminal: the test holds
// the master side, the radio's end of the cable.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "serial/BootPort.h"
#include "serial/ManualTimeSource.h"
#include "serial/posix/LineTermios.h"
#include "serial/posix/PseudoTerminal.h"

namespace rq {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class PseudoTerminalLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(pty.Open(false, error)) << error;
    port.SetDevicePath(pty.SlavePath());
  }

  void SendFromRadio(const Bytes& bytes) {
    ASSERT_EQ(::write(pty.MasterFd(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }

  // What the radio received, waiting up to one second for `count` bytes.
  Bytes ReceivedByRadio(std::size_t count) {
    Bytes got;
    const auto deadline = Clock::now() + milliseconds(1000);
    while (got.size() < count && Clock::now() < deadline) {
      pollfd readable{pty.MasterFd(), POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      std::uint8_t buffer[256];
      const ssize_t n = ::read(pty.MasterFd(), buffer, std::min(sizeof buffer, count - got.size()));
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  termios LineAsTheRadioSeesIt() {
    termios line{};
    EXPECT_EQ(tcgetattr(pty.MasterFd(), &line), 0);
    return line;
  }

  // Sets the link key through the clock byte (00:00 gives 0) and the record.
  void UseLinkKey(std::uint8_t key) {
    clock.SetLocalClock(LocalClock{});
    port.NewClockByte();
    std::array<std::uint8_t, 40> record{};
    record[24] = key;
    port.DeriveLinkKey(record.data());
    ASSERT_EQ(port.LinkKey(), key);
  }

  PseudoTerminal pty;
  ManualTimeSource clock;  // only the wall clock is used; reads run on real time
  ScopedTimeSource useClock{clock};
  CBootPort port;
};

TEST_F(PseudoTerminalLine, LineSettingsReachTheDevice) {
  struct Case {
    const char* settings;
    speed_t rate;
    tcflag_t size;
    tcflag_t parity;  // of PARENB | PARODD | CMSPAR
    bool twoStopBits;
  };
  const Case cases[] = {
      {"9600,N,8,2", B9600, CS8, 0, true},
      {"19200,E,7,1", B19200, CS7, PARENB, false},
      {"57600,O,8,1", B57600, CS8, PARENB | PARODD, false},
      {"38400,M,8,1", B38400, CS8, PARENB | PARODD | CMSPAR, false},
      {"1200,S,5,2", B1200, CS5, PARENB | CMSPAR, true},
      {"4800,e,6,1", B4800, CS6, PARENB, false},
  };
  ASSERT_EQ(port.Open(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    // What the device is given.
    termios composed = LineAsTheRadioSeesIt();
    ASSERT_TRUE(ComposeLineTermios(c.settings, composed));
    EXPECT_EQ(composed.c_cflag & CSIZE, c.size);
    EXPECT_EQ(composed.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);

    // What reaches it. A pseudo-terminal keeps the rate, the stop bits and
    // the parity kind but always shows 8 data bits without PARENB, so those
    // two can only be seen in what the device was given.
    EXPECT_EQ(port.SetSettings(c.settings), 1);
    const termios line = LineAsTheRadioSeesIt();
    EXPECT_EQ(cfgetospeed(&line), c.rate);
    EXPECT_EQ(cfgetispeed(&line), c.rate);
    EXPECT_EQ(line.c_cflag & (PARODD | CMSPAR), c.parity & (PARODD | CMSPAR));
    EXPECT_EQ((line.c_cflag & CSTOPB) != 0, c.twoStopBits);
    EXPECT_EQ(line.c_cflag & CRTSCTS, 0u) << "hardware flow control";
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u) << "software flow control";
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0u) << "raw mode";
  }
}

TEST_F(PseudoTerminalLine, SettingsThatCannotBeReadAreRefusedAndTheLineStaysAsItWas) {
  const char* cases[] = {"9600,X,8,2",
                         "9600,N,9,2",
                         "9600,N,4,2",
                         "9600,N,8,3",
                         "9600,N,8,1.5",
                         "12345,N,8,2",
                         "abc,N,8,2",
                         "0,N,8,2",
                         "9600,N,8",
                         "9600,N,8,2,X",
                         ""};
  ASSERT_EQ(port.Open(), 1);
  for (const char* settings : cases) {
    EXPECT_EQ(port.SetSettings(settings), 0) << '"' << settings << '"';
    const termios line = LineAsTheRadioSeesIt();
    EXPECT_EQ(cfgetospeed(&line), B9600) << settings;
    EXPECT_EQ(line.c_cflag & (CSIZE | PARENB | CSTOPB), CS8 | CSTOPB) << settings;
  }
}

TEST_F(PseudoTerminalLine, OpenWithUnreadableStoredSettingsKeepsThePortHeld) {
  port.SetSettings("9600,Q,8,2");
  EXPECT_EQ(port.Open(), 0);
  EXPECT_EQ(port.IsOpen(), 1);
  EXPECT_EQ(port.Close(), 1);
}

TEST_F(PseudoTerminalLine, ScrambledTrafficIsXoredWithTheKeyBothWaysAndTheClockByteIsNot) {
  for (const std::uint8_t key : {std::uint8_t{0x00}, std::uint8_t{0xA5}}) {
    SCOPED_TRACE(static_cast<int>(key));
    ASSERT_EQ(port.SetOpen(1), 1);
    UseLinkKey(key);
    const Bytes command = {0x12, 0xF2, 0x00, 0xA5};
    ASSERT_EQ(port.WriteScrambled(command.data(), 4), 1);
    ASSERT_EQ(port.WriteScrambledString(std::string("\x23\xF1", 2)), 1);
    ASSERT_EQ(port.WriteScrambledByte(0x06), 1);
    ASSERT_EQ(port.WriteClockByte(), 1);
    const std::uint8_t k = key;
    EXPECT_EQ(ReceivedByRadio(8),
              (Bytes{std::uint8_t(0x12 ^ k), std::uint8_t(0xF2 ^ k), std::uint8_t(0x00 ^ k),
                     std::uint8_t(0xA5 ^ k), std::uint8_t(0x23 ^ k), std::uint8_t(0xF1 ^ k),
                     std::uint8_t(0x06 ^ k), port.ClockByte()}));

    SendFromRadio({std::uint8_t(0x06 ^ k), std::uint8_t(0x00 ^ k), std::uint8_t(0x5A ^ k)});
    std::array<std::uint8_t, 3> reply{};
    ASSERT_EQ(port.ReadScrambled(reply.data(), 3), 1);
    EXPECT_EQ(reply, (std::array<std::uint8_t, 3>{0x06, 0x00, 0x5A}));
    port.SetOpen(0);
  }
}

TEST_F(PseudoTerminalLine, ReadFromASilentLineFailsAfterTheReadTimeOutLeavingTheBufferAlone) {
  ASSERT_EQ(port.Open(), 1);
  UseLinkKey(0x3C);
  std::uint8_t destination = 0xAA;
  const auto start = Clock::now();
  EXPECT_EQ(port.ReadScrambled(&destination, 1), 0);
  const auto waited = Clock::now() - start;
  EXPECT_EQ(destination, 0xAA);
  EXPECT_GE(waited, milliseconds(950));
  EXPECT_LT(waited, milliseconds(3000));
}

TEST_F(PseudoTerminalLine, ReadThatComesShortFailsAndLeavesTheBufferAlone) {
  ASSERT_EQ(port.Open(), 1);
  ASSERT_EQ(port.SetReadTimeout(200), 1);
  SendFromRadio({0x01, 0x02});
  std::array<std::uint8_t, 4> destination = {0xA0, 0xA1, 0xA2, 0xA3};
  EXPECT_EQ(port.ReadScrambled(destination.data(), 4), 0);
  EXPECT_EQ(destination, (std::array<std::uint8_t, 4>{0xA0, 0xA1, 0xA2, 0xA3}));
}

// Sends one byte every `gap` from its own thread, as a slow radio would.
class TricklingRadio {
 public:
  TricklingRadio(int masterFd, int count, milliseconds gap)
      : thread_([=] {
          for (int i = 0; i < count; ++i) {
            std::this_thread::sleep_for(gap);
            const std::uint8_t byte = static_cast<std::uint8_t>(i);
            if (::write(masterFd, &byte, 1) != 1) return;
          }
        }) {}
  ~TricklingRadio() { thread_.join(); }

 private:
  std::thread thread_;
};

TEST_F(PseudoTerminalLine, TheTimeOutBoundsTheWholeReadNotTheGapBetweenBytes) {
  ASSERT_EQ(port.Open(), 1);
  {
    // Gaps of 150 ms are fine while the whole read fits in the time-out.
    ASSERT_EQ(port.SetReadTimeout(1500), 1);
    TricklingRadio radio(pty.MasterFd(), 3, milliseconds(150));
    std::array<std::uint8_t, 3> got{};
    EXPECT_EQ(port.ReadRaw(got.data(), 3), 1);
    EXPECT_EQ(got, (std::array<std::uint8_t, 3>{0, 1, 2}));
  }
  {
    // Ten bytes 150 ms apart do not fit in 400 ms; bytes coming in must not
    // stretch the deadline.
    ASSERT_EQ(port.SetReadTimeout(400), 1);
    TricklingRadio radio(pty.MasterFd(), 10, milliseconds(150));
    std::array<std::uint8_t, 10> got{};
    const auto start = Clock::now();
    EXPECT_EQ(port.ReadRaw(got.data(), 10), 0);
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
  }
}

TEST_F(PseudoTerminalLine, WriteDropsInputThatArrivedBeforeIt) {
  ASSERT_EQ(port.Open(), 1);
  SendFromRadio({0x41, 0x42});
  std::uint8_t first = 0;
  // Reading the first byte proves the second one is waiting too.
  ASSERT_EQ(port.ReadRaw(&first, 1), 1);
  ASSERT_EQ(first, 0x41);

  const std::uint8_t request = 0x12;
  ASSERT_EQ(port.WriteRaw(&request, 1), 1);
  SendFromRadio({0x06});
  std::uint8_t reply = 0;
  ASSERT_EQ(port.ReadRaw(&reply, 1), 1);
  EXPECT_EQ(reply, 0x06) << "the stale 0x42 was not dropped";
}

TEST_F(PseudoTerminalLine, HeldPortCannotBeOpenedAgain) {
  ASSERT_EQ(port.Open(), 1);
  CSerialPort second;
  second.SetDevicePath(pty.SlavePath());
  EXPECT_EQ(second.Open(), 0);
  EXPECT_EQ(second.IsOpen(), 0);
  EXPECT_EQ(second.LastOpenFailure(), OpenFailure::Busy);

  // Other programs meet the terminal's exclusive mode; root passes it, so
  // there the test can at least see that the mode is on.
  const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (other < 0) {
    EXPECT_EQ(errno, EBUSY);
  } else {
    int exclusive = 0;
    EXPECT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(other);
  }

  // Once released, the port opens again.
  ASSERT_EQ(port.Close(), 1);
  EXPECT_EQ(second.Open(), 1);
}

TEST(PseudoTerminalHeldByTheRadio, ClosingThePortEndsItsExclusiveUse) {
  // The radio keeps its own descriptor of the line, so the terminal lives on
  // after the port closes it; the next open (the update run after the scan)
  // must not find it still locked.
  PseudoTerminal radio;
  std::string error;
  ASSERT_TRUE(radio.Open(/*holdSlave=*/true, error)) << error;
  CSerialPort port;
  port.SetDevicePath(radio.SlavePath());
  ASSERT_EQ(port.Open(), 1);
  ASSERT_EQ(port.Close(), 1);

  const int other = ::open(radio.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0) << "still exclusive: " << std::strerror(errno);
  int exclusive = 1;
  EXPECT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(other);
  EXPECT_EQ(port.Open(), 1);
}

TEST_F(PseudoTerminalLine, APseudoTerminalCountsAsAnRS232Port) {
  ASSERT_EQ(port.Open(), 1);
  EXPECT_EQ(port.GetProviderSubtype(), 1);
  EXPECT_EQ(port.IsRS232Port(), 1);
}

TEST(PosixOpen, FailureReasons) {
  char regularFile[] = "/tmp/rq-serial-test-XXXXXX";
  const int fd = mkstemp(regularFile);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::pair<std::string, OpenFailure> cases[] = {
      {"/nonexistent/ttyUSB0", OpenFailure::NoSuchDevice},
      {regularFile, OpenFailure::Other},  // not a terminal
      {"/dev/null", OpenFailure::Other},
  };
  for (const auto& [path, reason] : cases) {
    CSerialPort port;
    port.SetDevicePath(path);
    EXPECT_EQ(port.Open(), 0) << path;
    EXPECT_EQ(port.IsOpen(), 0) << path;
    EXPECT_EQ(port.LastOpenFailure(), reason) << path;
  }
  ::unlink(regularFile);
}

}  // namespace
}  // namespace rq
