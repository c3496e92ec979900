#pragma once
// CUpdaterDlg: the program's one working window (dialog template 102). Its
// initialisation is the start-up sequence: splash window, port scan, image
// load and checks. It owns the image with its block lists and the state of
// the update runs, and hosts the run as its front end: progress bar, run
// controls and the closing message box.

#include <windows.h>

#include <cstdint>
#include <string>

#include "PortComboBox.h"
#include "framework/ModalDialog.h"
#include "image/FirmwareImage.h"
#include "protocol/RunContext.h"
#include "protocol/RunFrontEnd.h"

namespace rq {

class CUpdaterDlg final : public CModalDialog, public RunFrontEnd {
 public:
  explicit CUpdaterDlg(HWND parent = nullptr);

  // The run's front end; Write's run calls these on this thread.
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void DisableRunControls() override;
  void EnableRunControls() override;
  void ShowMessageBox(const std::string& text, const std::string& caption,
                      MessageIcon icon) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void OnPaint();
  HCURSOR OnQueryDragIcon() const { return appIcon; }
  void OnWrite();
  void OnPortSelected();
  void OnBlockJobDone();

  // Shows why the program cannot go on and ends the dialog without the
  // OnCancel override. Returns FALSE for OnInitDialog to return.
  BOOL FailStartup(const char* message);
  void SetRunControlsEnabled(BOOL enabled);

  FirmwareImage image;  // the image text, block lists and stamps
  RunContext run;       // run flags, reply buffers, error slot, progress count
  CPortComboBox portCombo;
  HWND progressBar = nullptr;
  HICON appIcon = nullptr;
  std::uint8_t selectedPort = 0;  // the scan's first usable port, 0 for none
};

}  // namespace rq
