#pragma once
// The serial ports of this machine as the front ends show them: port number
// n stands for the device CSerialPort opens for n.
//
// Windows: COM1 to COM20, those that exist. Linux: the n-th device of a
// fixed order, USB adapters first (see "Serial ports on Linux" in the
// README, and posix/SysfsPortEnumerator.h).

#include <string>
#include <vector>

namespace rq {

struct PortInfo {
  int number = 0;           // 1 to 20
  std::string devicePath;   // what is opened: "COM3", "/dev/ttyUSB0", a virtual radio link
  std::string description;  // for people: maker and product of a USB adapter, if known
  std::string usbId;        // "vvvv:pppp" for USB adapters, else empty
};

// Ascending by number; at most 20 entries.
std::vector<PortInfo> ListSerialPorts();

}  // namespace rq
