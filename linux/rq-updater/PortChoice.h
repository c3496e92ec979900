#pragma once
// The port list of the Linux window: a drop-down list of "COM n" items with
// the selected device's path, description and USB id on a line under it
// (and as the list's tooltip), and a line about devices that exist but
// cannot be used. The start-up scan fills it through the PortList interface;
// later polls rebuild it from the device listing.

#include <string>
#include <vector>

#include "PortWatch.h"
#include "serial/PortDiscovery.h"

class wxChoice;
class wxStaticText;
class wxWindow;

namespace rq::desktop {

class PortChoice final : public PortList {
 public:
  explicit PortChoice(wxWindow* parent);

  wxChoice* List() const { return list_; }
  wxStaticText* DetailsLine() const { return details_; }
  wxStaticText* ProblemsLine() const { return problems_; }

  // PortList, for the start-up scan.
  int AddItem(const std::string& text, int number) override;
  void SelectItem(int index) override;
  int SelectedNumber() override;
  void Disable() override;
  void BeginWait() override;
  void EndWait() override;

  // Around the start-up scan: `listing` tells which device each number the
  // scan tries stands for; afterwards the devices the scan left out are
  // probed once more to tell the user why.
  void BeginScan(std::vector<PortInfo> listing);
  void EndScan(const PortProbe& probe);

  // A poll between runs. True when the selected item now stands for another
  // port number (another device, or the same one renumbered), which the
  // caller hands to the port object.
  bool Refresh(const std::vector<PortInfo>& listing, const PortProbe& probe);

  // The selected item's device, or empty. Also called after the user picked
  // an item, to update the details line.
  std::string SelectedPath() const;
  void ShowSelectedDetails();

 private:
  void Rebuild(const std::vector<PortInfo>& items, const std::string& selectPath);
  void ShowProblems();

  wxChoice* list_;
  wxStaticText* details_;
  wxStaticText* problems_;
  std::vector<PortInfo> items_;     // what the list shows, in its order
  std::vector<PortEntry> devices_;  // every device of the last listing
  std::vector<PortInfo> scanListing_;
};

}  // namespace rq::desktop
