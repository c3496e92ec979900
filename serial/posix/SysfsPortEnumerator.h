#pragma once
// Which serial devices a Linux machine has, and in which order they get the
// port numbers 1 to 20:
//   1. USB-serial adapters ttyUSB0, ttyUSB1, ... (numeric order),
//   2. USB modems-class adapters ttyACM0, ttyACM1, ... (numeric order),
//   3. UARTs ttyS0, ttyS1, ... that report a real UART type (the kernel's
//      "type" attribute, the TIOCGSERIAL type, is not 0 = unknown); the many
//      ttyS ports with no chip behind them are left out,
//   4. virtual radios: the links in VirtualRadioFolder(), in name order,
//      whose pseudo-terminal still exists.
// Devices without a node under the /dev root are left out. The roots are
// parameters so that the order can be checked on a made-up tree.

#include <string>
#include <vector>

#include "serial/SerialPortList.h"

namespace rq {

struct SerialPortRoots {
  std::string sysClassTty = "/sys/class/tty";
  std::string dev = "/dev";
  std::string virtualRadios;  // empty: VirtualRadioFolder()
};

std::vector<PortInfo> EnumerateSerialPorts(const SerialPortRoots& roots);

}  // namespace rq
