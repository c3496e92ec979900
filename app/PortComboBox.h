#pragma once
// The port list of the main dialog (control 1007) as the port scan sees it:
// a drop-down list whose items carry their port numbers as item data.

#include <windows.h>

#include "serial/PortDiscovery.h"

namespace rq {

class CPortComboBox final : public PortList {
 public:
  void Attach(HWND combo) { combo_ = combo; }

  int AddItem(const std::string& text, int number) override;
  void SelectItem(int index) override;
  int SelectedNumber() override;
  void Disable() override;
  void BeginWait() override;
  void EndWait() override;

 private:
  HWND combo_ = nullptr;
  bool waitCursorShown_ = false;
  HCURSOR replacedCursor_ = nullptr;
};

}  // namespace rq
