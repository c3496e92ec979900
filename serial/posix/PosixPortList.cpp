// ListSerialPorts on POSIX systems: the devices of the enumeration order.

#include "SysfsPortEnumerator.h"
#include "serial/SerialPortList.h"

namespace rq {

std::vector<PortInfo> ListSerialPorts() {
  return EnumerateSerialPorts(SerialPortRoots());
}

}  // namespace rq
