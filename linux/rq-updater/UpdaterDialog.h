#pragma once
// The program's one working window, arranged like the Windows dialog: the
// progress bar, "Com Port:" with the port list, Write and Exit; under the
// list, which device the selected item is and which devices cannot be used.
// It owns the image with its block lists and the state of the update runs,
// and is the runs' front end. Start() is the start-up sequence.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PortChoice.h"
#include "WxToolkitLoop.h"
#include "image/FirmwareImage.h"
#include "protocol/RunContext.h"
#include "protocol/RunFrontEnd.h"

class wxButton;
class wxChoice;
class wxGauge;
class wxStaticText;

namespace rq::desktop {

class UpdaterDialog final : public wxDialog, public RunFrontEnd {
 public:
  UpdaterDialog();
  ~UpdaterDialog() override;
  UpdaterDialog(const UpdaterDialog&) = delete;
  UpdaterDialog& operator=(const UpdaterDialog&) = delete;

  // Title, splash picture, port scan, image load and checks. False after a
  // start-up failure, whose message the user has then seen.
  bool Start();

  // The run's front end; Write's run calls these on this thread.
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPos(int position) override;
  void DisableRunControls() override;
  void EnableRunControls() override;
  void ShowMessageBox(const std::string& text, const std::string& caption,
                      MessageIcon icon) override;

  // The controls, for the window's tests.
  wxButton* WriteButton() const { return writeButton_; }
  wxButton* ExitButton() const { return exitButton_; }
  wxChoice* PortList() const { return ports_->List(); }
  wxStaticText* PortDetails() const { return ports_->DetailsLine(); }
  wxStaticText* PortProblems() const { return ports_->ProblemsLine(); }
  wxGauge* ProgressBar() const { return progressBar_; }
  bool IsRunning() const { return running_; }
  const CBootPort& Port() const { return run_.port; }

  // How often the port list looks for adapters between runs.
  void SetPortPollInterval(int milliseconds);

 private:
  void Arrange();
  void OnWrite(wxCommandEvent& event);
  void OnExit(wxCommandEvent& event);
  void OnPortSelected(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnPollTimer(wxTimerEvent& event);
  void OnIdle(wxIdleEvent& event);
  void PollPorts();
  void PinSelectedDevice();
  void SetRunControlsEnabled(bool enabled);
  bool FailStartup(const char* message);

  FirmwareImage image_;  // the image text, block lists and stamps
  RunContext run_;       // run flags, reply buffers, error slot, progress count
  WxToolkitLoop toolkit_;

  wxButton* exitButton_;
  wxGauge* progressBar_;
  wxButton* writeButton_;
  wxStaticText* portLabel_;
  std::unique_ptr<PortChoice> ports_;

  std::uint8_t selectedPort_ = 0;  // the scan's first usable port, 0 for none
  bool running_ = false;
  int progressLower_ = 0;
  int progressUpper_ = 0;
  wxTimer pollTimer_;
  int pollMs_ = 2000;
};

}  // namespace rq::desktop
