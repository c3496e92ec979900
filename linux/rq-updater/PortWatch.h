#pragma once
// Between runs the port list follows adapters being plugged in and pulled
// out. Each poll lists the devices again (no open), probes only the devices
// it has not yet found usable, and keeps the user's choice while that device
// is still usable. Devices already found usable are not opened again: an
// open disturbs what hangs on the line, and the program's own port may be
// holding one of them open.

#include <functional>
#include <string>
#include <vector>

#include "PortAccess.h"
#include "serial/SerialPortList.h"

namespace rq::desktop {

struct PortEntry {
  PortInfo info;
  PortAccess access = PortAccess::Failed;
};

using PortProbe = std::function<PortAccess(const std::string& devicePath)>;

// The new state of every listed device, in the listing's order.
std::vector<PortEntry> RefreshPorts(const std::vector<PortEntry>& previous,
                                    const std::vector<PortInfo>& listing, const PortProbe& probe);

// The usable devices, which the list shows as "COM n".
std::vector<PortInfo> UsablePorts(const std::vector<PortEntry>& entries);

// The device to select: the previous choice while it is still usable,
// otherwise the first usable device (as the start-up scan picks), otherwise
// none (empty).
std::string ChooseSelection(const std::vector<PortEntry>& entries, const std::string& previous);

// "COM n", as the start-up scan words it.
std::string PortItemText(int number);

// What the line under the list says about the selected device: its path,
// and the adapter's description and USB id where known.
std::string PortDetailsText(const PortInfo& info);

// The advice lines for the devices that are not usable, one per device.
std::string PortProblemsText(const std::vector<PortEntry>& entries);

}  // namespace rq::desktop
