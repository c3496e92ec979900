// ScanPorts and OnPortSelected on a scripted machine.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FakeSerialBackend.h"
#include "serial/ManualTimeSource.h"
#include "serial/MessageLoop.h"
#include "serial/PortDiscovery.h"

namespace rq::test {
namespace {

class FakePortList final : public PortList {
 public:
  int AddItem(const std::string& text, int number) override {
    items.push_back(text);
    numbers.push_back(number);
    return static_cast<int>(items.size()) - 1;
  }
  void SelectItem(int index) override { selected = index; }
  int SelectedNumber() override {
    return selected >= 0 && selected < static_cast<int>(numbers.size()) ? numbers[selected] : -1;
  }
  void Disable() override { disabled = true; }
  void BeginWait() override { waitCursor.push_back("begin"); }
  void EndWait() override { waitCursor.push_back("end"); }

  std::vector<std::string> items;
  std::vector<int> numbers;
  int selected = -1;
  bool disabled = false;
  std::vector<std::string> waitCursor;
};

constexpr std::int32_t kRs232 = 1;
constexpr std::int32_t kModem = 6;  // opens, but is not RS-232

class PortDiscovery : public ::testing::Test {
 protected:
  PortDiscovery() {
    ResetPortFoundForTesting();
    ResetMessageLoopForTesting();
  }
  ~PortDiscovery() override {
    ResetPortFoundForTesting();
    ResetMessageLoopForTesting();
  }

  void Machine(const std::map<int, std::int32_t>& subtypes) {
    for (const auto& [number, subtype] : subtypes) {
      line.ports["COM" + std::to_string(number)].subtype = subtype;
    }
  }
  void Scan() {
    selectedPort = 0;  // as the dialog does just before the scan
    ScanPorts(list, port, selectedPort);
  }

  ManualTimeSource clock;  // the scan's 50 ms steps cost no time
  ScopedTimeSource useClock{clock};
  FakeSerialBackend line;
  CSerialPort port{line};
  FakePortList list;
  std::uint8_t selectedPort = 0;
};

TEST_F(PortDiscovery, ListsTheUsablePortsAndLeavesThePortObjectAsTheScanEnds) {
  struct Case {
    const char* what;
    std::map<int, std::int32_t> machine;
    std::vector<std::string> items;
    int selected;
    std::uint8_t portNumber;
    std::set<std::string> openAfter;
  };
  const Case cases[] = {
      {"ports 1 and 3, no 20", {{1, kRs232}, {3, kRs232}}, {"COM 1", "COM 3"}, 0, 1, {}},
      {"only port 12", {{12, kRs232}}, {"COM 12"}, 0, 12, {}},
      {"nothing usable", {}, {}, -1, 20, {}},
      {"port 5 opens but is not RS-232", {{5, kModem}, {7, kRs232}}, {"COM 7"}, 0, 7, {}},
      // COM20 opened last and is still open: the selected port takes its place.
      {"ports 2 and 20", {{2, kRs232}, {20, kRs232}}, {"COM 2", "COM 20"}, 0, 2, {"COM2"}},
      {"port 20 opens but is not RS-232", {{4, kRs232}, {20, kModem}}, {"COM 4"}, 0, 4, {"COM4"}},
      {"ports above 20 are never tried", {{21, kRs232}, {30, kRs232}}, {}, -1, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPortFoundForTesting();
    port.SetOpen(0);
    line = FakeSerialBackend();
    list = FakePortList();
    Machine(c.machine);

    Scan();

    EXPECT_EQ(list.items, c.items);
    EXPECT_EQ(list.selected, c.selected);
    EXPECT_EQ(list.disabled, c.items.empty());
    EXPECT_EQ(selectedPort, c.items.empty() ? 0 : c.portNumber);
    EXPECT_EQ(PortFound(), c.items.empty() ? 0 : 1);
    EXPECT_EQ(port.PortNumber(), c.portNumber);
    EXPECT_EQ(port.IsOpen(), c.openAfter.empty() ? 0 : 1);
    EXPECT_EQ(line.openNow, c.openAfter);
    EXPECT_EQ(list.waitCursor, (std::vector<std::string>{"begin", "end"}));
  }
}

TEST_F(PortDiscovery, ChoosingAnotherItemMovesAnOpenPortAtOnceAndOnlyStoresForAClosedOne) {
  Machine({{2, kRs232}, {20, kRs232}});
  Scan();
  ASSERT_EQ(line.openNow, (std::set<std::string>{"COM2"}));
  list.SelectItem(1);
  OnPortSelected(list, port);
  EXPECT_EQ(port.PortNumber(), 20);
  EXPECT_EQ(line.openNow, (std::set<std::string>{"COM20"}));

  port.SetOpen(0);
  list.SelectItem(0);
  OnPortSelected(list, port);
  EXPECT_EQ(port.PortNumber(), 2);
  EXPECT_TRUE(line.openNow.empty());
}

TEST_F(PortDiscovery, InputQueuedDuringTheScanIsDropped) {
  Machine({{1, kRs232}});
  class Window final : public MessageWindow {
   public:
    std::intptr_t OnMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) override {
      seen.push_back(message);
      return 0;
    }
    std::vector<std::uint32_t> seen;
  } window;
  const MessageTarget target = static_cast<MessageWindow*>(&window);
  // WM_KEYDOWN, WM_CHAR, WM_SYSKEYUP, WM_LBUTTONDOWN, WM_MOUSEWHEEL, and
  // one message that is neither keyboard nor mouse input.
  for (std::uint32_t message : {0x0100u, 0x0102u, 0x0105u, 0x0201u, 0x020Au, 0x0401u}) {
    PostMessageTo(target, message, 0, 0);
  }
  Scan();
  for (int i = 0; i < 8; ++i) PumpOneMessage();
  EXPECT_EQ(window.seen, (std::vector<std::uint32_t>{0x020A, 0x0401}));
}

}  // namespace
}  // namespace rq::test
