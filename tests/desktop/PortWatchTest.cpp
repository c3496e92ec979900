// How the Linux port list follows the devices between runs, and what it
// tells the user about devices it cannot use.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PortAccess.h"
#include "PortWatch.h"
#include "serial/posix/PseudoTerminal.h"

namespace rq::desktop {
namespace {

PortInfo Device(int number, const std::string& path) {
  PortInfo info;
  info.number = number;
  info.devicePath = path;
  return info;
}

// A probe that answers from a table and remembers what it was asked.
struct TableProbe {
  std::map<std::string, PortAccess> answers;
  std::vector<std::string> asked;
  PortProbe Get() {
    return [this](const std::string& path) {
      asked.push_back(path);
      const auto found = answers.find(path);
      return found != answers.end() ? found->second : PortAccess::Gone;
    };
  }
};

TEST(PortWatchTest, KnownUsableDevicesAreNotOpenedAgainButTheOthersAre) {
  const std::vector<PortEntry> previous = {
      {Device(1, "/dev/ttyUSB0"), PortAccess::Usable},
      {Device(2, "/dev/ttyUSB1"), PortAccess::NoPermission},
  };
  TableProbe probe;
  probe.answers = {{"/dev/ttyUSB1", PortAccess::Usable}, {"/dev/ttyACM0", PortAccess::Busy}};
  const std::vector<PortEntry> now = RefreshPorts(
      previous, {Device(1, "/dev/ttyUSB0"), Device(2, "/dev/ttyUSB1"), Device(3, "/dev/ttyACM0")},
      probe.Get());
  // The refused device is tried again (its permissions may have been fixed
  // since), the new one is tried, the usable one is left alone.
  EXPECT_EQ(probe.asked, (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyACM0"}));
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].access, PortAccess::Usable);
  EXPECT_EQ(now[1].access, PortAccess::Usable);
  EXPECT_EQ(now[2].access, PortAccess::Busy);
  const std::vector<PortInfo> usable = UsablePorts(now);
  ASSERT_EQ(usable.size(), 2u);
  EXPECT_EQ(usable[1].devicePath, "/dev/ttyUSB1");
}

TEST(PortWatchTest, SelectionKeepsTheUsersDeviceWhileItIsUsable) {
  const std::vector<PortEntry> entries = {
      {Device(1, "/dev/ttyUSB0"), PortAccess::NoPermission},
      {Device(2, "/dev/ttyUSB1"), PortAccess::Usable},
      {Device(3, "/run/rq-radio/radio-7"), PortAccess::Usable},
  };
  struct Case {
    const char* previous;
    const char* expected;
  } cases[] = {
      {"/run/rq-radio/radio-7", "/run/rq-radio/radio-7"},  // still there: kept
      {"/dev/ttyUSB9", "/dev/ttyUSB1"},                    // pulled out: first usable
      {"", "/dev/ttyUSB1"},                                // nothing chosen yet
      {"/dev/ttyUSB0", "/dev/ttyUSB1"},                    // no longer usable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseSelection(entries, c.previous), c.expected) << c.previous;
  }
  EXPECT_EQ(ChooseSelection({{Device(1, "/dev/ttyS0"), PortAccess::Busy}}, "/dev/ttyS0"), "");
}

TEST(PortWatchTest, RenumberedDeviceKeepsItsEntry) {
  // ttyUSB0 pulled out: the virtual radio moves from number 2 to number 1.
  const std::vector<PortEntry> previous = {
      {Device(1, "/dev/ttyUSB0"), PortAccess::Usable},
      {Device(2, "/tmp/rq-radio-0/radio-1"), PortAccess::Usable},
  };
  TableProbe probe;
  const std::vector<PortEntry> now =
      RefreshPorts(previous, {Device(1, "/tmp/rq-radio-0/radio-1")}, probe.Get());
  EXPECT_TRUE(probe.asked.empty());
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].info.number, 1);
  EXPECT_EQ(ChooseSelection(now, "/tmp/rq-radio-0/radio-1"), "/tmp/rq-radio-0/radio-1");
}

TEST(PortWatchTest, TextsTheUserSees) {
  EXPECT_EQ(PortItemText(3), "COM 3");
  EXPECT_EQ(PortItemText(20), "COM 20");

  PortInfo adapter = Device(1, "/dev/ttyUSB0");
  adapter.description = "Example Cables USB-Serial";
  adapter.usbId = "1a2b:3c4d";
  EXPECT_EQ(PortDetailsText(adapter), "/dev/ttyUSB0  Example Cables USB-Serial  (USB 1a2b:3c4d)");
  EXPECT_EQ(PortDetailsText(Device(2, "/dev/ttyS0")), "/dev/ttyS0");

  const std::string problems = PortProblemsText({
      {Device(1, "/dev/ttyUSB0"), PortAccess::NoPermission},
      {Device(2, "/dev/ttyUSB1"), PortAccess::Usable},
      {Device(3, "/dev/ttyACM0"), PortAccess::Busy},
      {Device(4, "/dev/ttyACM1"), PortAccess::Gone},
  });
  // One line per device the list leaves out for a reason the user can act on.
  EXPECT_EQ(problems.find("/dev/ttyUSB1"), std::string::npos);
  EXPECT_EQ(problems.find("/dev/ttyACM1"), std::string::npos);
  const std::size_t newline = problems.find('\n');
  ASSERT_NE(newline, std::string::npos);
  const std::string first = problems.substr(0, newline);
  EXPECT_EQ(first.rfind("/dev/ttyUSB0: no permission", 0), 0u) << first;
  EXPECT_NE(first.find("dialout"), std::string::npos);
  EXPECT_NE(first.find("usermod -aG dialout"), std::string::npos);
  EXPECT_EQ(problems.substr(newline + 1).rfind("/dev/ttyACM0: in use by another program", 0), 0u);
}

TEST(PortAccessTest, OpenFailuresMapToWhatTheUserIsTold) {
  EXPECT_EQ(AccessFromOpenFailure(OpenFailure::None), PortAccess::Usable);
  EXPECT_EQ(AccessFromOpenFailure(OpenFailure::PermissionDenied), PortAccess::NoPermission);
  EXPECT_EQ(AccessFromOpenFailure(OpenFailure::Busy), PortAccess::Busy);
  EXPECT_EQ(AccessFromOpenFailure(OpenFailure::NoSuchDevice), PortAccess::Gone);
  EXPECT_EQ(AccessFromOpenFailure(OpenFailure::Other), PortAccess::Failed);
}

TEST(PortAccessTest, ProbeTellsMissingDevicesAndPlainFilesApart) {
  EXPECT_EQ(ProbePortAccess("/dev/rq-no-such-device"), PortAccess::Gone);
  // /dev/null opens but is no terminal, let alone a serial line.
  EXPECT_EQ(ProbePortAccess("/dev/null"), PortAccess::Failed);
}

TEST(PortAccessTest, ProbeOpensAndReleasesAUsableLine) {
  PseudoTerminal line;
  std::string error;
  ASSERT_TRUE(line.Open(true, error)) << error;
  EXPECT_EQ(ProbePortAccess(line.SlavePath()), PortAccess::Usable);
  // Released again: the program's own port can take it (and a second probe too).
  EXPECT_EQ(ProbePortAccess(line.SlavePath()), PortAccess::Usable);
}

}  // namespace
}  // namespace rq::desktop
