#include "OpenFailureAdvice.h"

namespace rq::updatetool {

std::string OpenFailureAdvice(OpenFailure why, const std::string& deviceName) {
  const std::string device = deviceName.empty() ? std::string("the port") : deviceName;
  switch (why) {
    case OpenFailure::NoSuchDevice:
      return device +
             ": no such device. Check the cable and the port name; rq-update --list-ports shows "
             "the ports of this computer.";
    case OpenFailure::PermissionDenied:
      return device +
             ": permission denied. Your user is not in the dialout group: run "
             "\"sudo usermod -aG dialout $USER\", then log out and in again.";
    case OpenFailure::Busy:
      return device +
             ": busy. Another program, such as a modem manager, holds the port; close it (or "
             "stop ModemManager) and try again.";
    case OpenFailure::None:
    case OpenFailure::Other:
      break;
  }
  return device + ": the device opened but could not be set up as a serial port.";
}

}  // namespace rq::updatetool
