#include "PortChoice.h"

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace rq::desktop {
namespace {

bool SameItems(const std::vector<PortInfo>& a, const std::vector<PortInfo>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const PortInfo& x, const PortInfo& y) {
                      return x.number == y.number && x.devicePath == y.devicePath &&
                             x.description == y.description && x.usbId == y.usbId;
                    });
}

}  // namespace

PortChoice::PortChoice(wxWindow* parent)
    : list_(new wxChoice(parent, wxID_ANY)),
      details_(new wxStaticText(parent, wxID_ANY, wxString())),
      problems_(new wxStaticText(parent, wxID_ANY, wxString())) {
  problems_->SetForegroundColour(wxColour(0xA0, 0x10, 0x10));
}

int PortChoice::AddItem(const std::string& text, int number) {
  PortInfo info;
  info.number = number;
  for (const PortInfo& known : scanListing_) {
    if (known.number == number) info = known;
  }
  items_.push_back(info);
  return list_->Append(wxString::FromUTF8(text));
}

void PortChoice::SelectItem(int index) {
  list_->SetSelection(index);
  ShowSelectedDetails();
}

int PortChoice::SelectedNumber() {
  const int index = list_->GetSelection();
  if (index == wxNOT_FOUND || index >= static_cast<int>(items_.size())) return -1;
  return items_[static_cast<std::size_t>(index)].number;
}

void PortChoice::Disable() {
  list_->Disable();
}

void PortChoice::BeginWait() {
  wxBeginBusyCursor();
}

void PortChoice::EndWait() {
  wxEndBusyCursor();
}

void PortChoice::BeginScan(std::vector<PortInfo> listing) {
  scanListing_ = std::move(listing);
}

void PortChoice::EndScan(const PortProbe& probe) {
  devices_.clear();
  for (const PortInfo& info : scanListing_) {
    const bool listed = std::any_of(items_.begin(), items_.end(), [&](const PortInfo& item) {
      return item.devicePath == info.devicePath;
    });
    devices_.push_back(PortEntry{info, listed ? PortAccess::Usable : probe(info.devicePath)});
  }
  scanListing_.clear();
  ShowSelectedDetails();
  ShowProblems();
}

bool PortChoice::Refresh(const std::vector<PortInfo>& listing, const PortProbe& probe) {
  const int numberBefore = SelectedNumber();
  const std::string selectedBefore = SelectedPath();
  devices_ = RefreshPorts(devices_, listing, probe);
  const std::vector<PortInfo> usable = UsablePorts(devices_);
  const std::string selectNow = ChooseSelection(devices_, selectedBefore);
  if (!SameItems(usable, items_) || selectNow != selectedBefore) Rebuild(usable, selectNow);
  ShowProblems();
  return SelectedNumber() > 0 && SelectedNumber() != numberBefore;
}

std::string PortChoice::SelectedPath() const {
  const int index = list_->GetSelection();
  if (index == wxNOT_FOUND || index >= static_cast<int>(items_.size())) return std::string();
  return items_[static_cast<std::size_t>(index)].devicePath;
}

void PortChoice::ShowSelectedDetails() {
  const int index = list_->GetSelection();
  wxString text;
  if (index != wxNOT_FOUND && index < static_cast<int>(items_.size())) {
    text = wxString::FromUTF8(PortDetailsText(items_[static_cast<std::size_t>(index)]));
  }
  details_->SetLabelText(text);
  list_->SetToolTip(text);
}

void PortChoice::Rebuild(const std::vector<PortInfo>& items, const std::string& selectPath) {
  items_ = items;
  list_->Clear();
  int select = wxNOT_FOUND;
  for (const PortInfo& info : items_) {
    const int index = list_->Append(wxString::FromUTF8(PortItemText(info.number)));
    if (info.devicePath == selectPath) select = index;
  }
  if (select != wxNOT_FOUND) list_->SetSelection(select);
  // As after the scan: an empty list cannot be used.
  list_->Enable(!items_.empty());
  ShowSelectedDetails();
}

void PortChoice::ShowProblems() {
  const wxString text = wxString::FromUTF8(PortProblemsText(devices_));
  if (problems_->GetLabelText() != text) {
    problems_->SetLabelText(text);
    problems_->Show(!text.empty());
  }
}

}  // namespace rq::desktop
