#include "PortDiscovery.h"

#include <atomic>
#include <cstdio>

#include "Clock.h"
#include "MessageLoop.h"

namespace rq {
namespace {

constexpr std::uint8_t kFirstPortNumber = 1;
constexpr std::uint8_t kLastPortNumber = 20;
// Lets the previous port's driver finish closing before the next one opens.
constexpr std::uint32_t kBetweenPortsMs = 50;
// Keyboard (WM_KEYFIRST..WM_KEYLAST) and mouse (WM_MOUSEFIRST..WM_MOUSELAST)
// input typed or clicked while the scan held the user-interface thread.
constexpr std::uint32_t kKeyboardFirst = 0x0100, kKeyboardLast = 0x0108;
constexpr std::uint32_t kMouseFirst = 0x0200, kMouseLast = 0x0209;

std::atomic<int> portFound{0};

std::string PortText(unsigned number) {
  char text[16];
  std::snprintf(text, sizeof text, "COM %d", static_cast<int>(number));
  return text;
}

}  // namespace

int PortFound() {
  return portFound.load();
}
void ResetPortFoundForTesting() {
  portFound.store(0);
}

void ScanPorts(PortList& list, CSerialPort& port, std::uint8_t& selectedPort) {
  list.BeginWait();
  for (unsigned n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
    // Closes the previous number if it is still open; the reopen's result
    // does not matter, SetOpen below decides.
    port.SetPortNumber(static_cast<std::uint8_t>(n));
    Delay(kBetweenPortsMs);
    if (!port.SetOpen(1)) continue;
    // A port that is not RS-232 stays open; the next SetPortNumber closes it.
    if (!port.IsRS232Port()) continue;
    const int index = list.AddItem(PortText(n), static_cast<int>(n));
    if (portFound.load() == 0 && selectedPort == 0) {
      list.SelectItem(index);
      selectedPort = static_cast<std::uint8_t>(n);
      portFound.store(1);
    }
  }
  if (selectedPort != 0) OnPortSelected(list, port);
  if (portFound.load() == 0) list.Disable();
  FlushMessages(kKeyboardFirst, kKeyboardLast);
  FlushMessages(kMouseFirst, kMouseLast);
  list.EndWait();
}

void OnPortSelected(PortList& list, CSerialPort& port) {
  const int number = list.SelectedNumber();
  if (number < 0) return;
  port.SetPortNumber(static_cast<std::uint8_t>(number & 0xFF));
}

}  // namespace rq
