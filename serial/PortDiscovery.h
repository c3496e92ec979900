#pragma once
// Port discovery: fills the port list with the usable ports 1 to 20 and
// hands the chosen one to the port object. Written once over a small list
// interface, so that the Windows combo box and every other front end share
// the same scan.

#include <cstdint>
#include <string>

#include "SerialPort.h"

namespace rq {

// The front end's list of ports (on Windows the combo box, control 1007).
class PortList {
 public:
  virtual ~PortList() = default;
  // Appends an item with its text and number (CB_ADDSTRING, CB_SETITEMDATA);
  // returns the new item's index.
  virtual int AddItem(const std::string& text, int number) = 0;
  virtual void SelectItem(int index) = 0;  // CB_SETCURSEL
  // The number of the selected item, or -1 when no item is selected.
  virtual int SelectedNumber() = 0;
  virtual void Disable() = 0;
  // The wait cursor around the scan; nothing by default.
  virtual void BeginWait() {}
  virtual void EndWait() {}
};

// Tries the port numbers 1 to 20 in ascending order on `port` and lists each
// one that opens and is an RS-232 port as "COM n". The first one found is
// selected and stored in `selectedPort`, which the caller sets to 0 before
// the scan; the list is disabled when no port was ever found. Keyboard and
// mouse input queued during the scan is dropped at the end.
void ScanPorts(PortList& list, CSerialPort& port, std::uint8_t& selectedPort);

// Gives `port` the number of the selected item: an open port moves to it at
// once, a closed one only stores it. Does nothing when no item is selected.
void OnPortSelected(PortList& list, CSerialPort& port);

// Set when the first usable port is listed, process-wide; nothing in the
// program clears it.
int PortFound();
void ResetPortFoundForTesting();

}  // namespace rq
