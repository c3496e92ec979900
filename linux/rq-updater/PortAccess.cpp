#include "PortAccess.h"

#include "serial/SerialPort.h"

namespace rq::desktop {

PortAccess AccessFromOpenFailure(OpenFailure why) {
  switch (why) {
    case OpenFailure::None:
      return PortAccess::Usable;
    case OpenFailure::NoSuchDevice:
      return PortAccess::Gone;
    case OpenFailure::PermissionDenied:
      return PortAccess::NoPermission;
    case OpenFailure::Busy:
      return PortAccess::Busy;
    case OpenFailure::Other:
      break;
  }
  return PortAccess::Failed;
}

PortAccess ProbePortAccess(const std::string& devicePath) {
  CSerialPort probe;
  probe.SetDevicePath(devicePath);
  if (!probe.SetOpen(1)) return AccessFromOpenFailure(probe.LastOpenFailure());
  const int rs232 = probe.IsRS232Port();
  probe.SetOpen(0);
  return rs232 ? PortAccess::Usable : PortAccess::NotSerial;
}

std::string PortAccessAdvice(PortAccess access, const std::string& devicePath) {
  switch (access) {
    case PortAccess::Usable:
    case PortAccess::Gone:
      return std::string();
    case PortAccess::NoPermission:
      return devicePath +
             ": no permission. Add your user to the dialout group "
             "(sudo usermod -aG dialout $USER), then log out and in again.";
    case PortAccess::Busy:
      return devicePath +
             ": in use by another program (often a modem manager). Close it and the port "
             "comes back here.";
    case PortAccess::NotSerial:
      return devicePath + ": not an RS-232 serial port.";
    case PortAccess::Failed:
      break;
  }
  return devicePath + ": cannot be opened as a serial port.";
}

}  // namespace rq::desktop
