#pragma once
// Whether this user can use a serial device, and what to tell them when not.
// The port list shows only usable devices; the others get a line under it
// saying why and how to fix it (on Linux usually the dialout group).

#include <string>

#include "serial/SerialDevice.h"

namespace rq::desktop {

enum class PortAccess {
  Usable,        // opens, and reports itself as an RS-232 port
  NoPermission,  // exists, but this user may not open it
  Busy,          // another program holds it
  NotSerial,     // opens, but is no RS-232 serial line
  Gone,          // vanished between the listing and the open
  Failed,        // any other failure of the open
};

PortAccess AccessFromOpenFailure(OpenFailure why);

// Opens `devicePath` with its own port object and closes it again; never
// touches the program's port object.
PortAccess ProbePortAccess(const std::string& devicePath);

// One line for the user about a device that is not listed, or empty when
// there is nothing to say (usable, or gone).
std::string PortAccessAdvice(PortAccess access, const std::string& devicePath);

}  // namespace rq::desktop
