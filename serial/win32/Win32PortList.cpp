// ListSerialPorts on Windows: COM1 to COM20, those the system knows.

#include <windows.h>

#include "serial/ComDeviceName.h"
#include "serial/SerialPortList.h"

namespace rq {
namespace {

constexpr int kLastPortNumber = 20;

}  // namespace

std::vector<PortInfo> ListSerialPorts() {
  std::vector<PortInfo> ports;
  for (int n = 1; n <= kLastPortNumber; ++n) {
    // The DOS device name without the "\\.\" prefix, which QueryDosDevice
    // does not take.
    const std::string dosName = "COM" + std::to_string(n);
    char target[512] = {};
    if (QueryDosDeviceA(dosName.c_str(), target, sizeof target) == 0) continue;
    PortInfo info;
    info.number = n;
    info.devicePath = ComDeviceName(static_cast<std::uint8_t>(n));
    info.description = target;
    ports.push_back(info);
  }
  return ports;
}

}  // namespace rq
