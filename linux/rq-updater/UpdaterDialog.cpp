#include "UpdaterDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>

#include "MessageBox.h"
#include "PortAccess.h"
#include "ProgramIcon.h"
#include "SplashWindow.h"
#include "WindowTitle.h"
#include "image/LoadImageText.h"
#include "image/StartupCheck.h"
#include "protocol/UpdateRun.h"
#include "serial/BootPort.h"
#include "serial/MessageLoop.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialPortList.h"

namespace rq::desktop {
namespace {

constexpr char kCheckingPortsText[] = "Checking COM Port Connection.....";
constexpr char kErrorCaption[] = "Error";

// Where the controls sit, in dialog units of the window's font, as in the
// Windows dialog (x, y, width, height). Heights grow to what the desktop's
// controls need, centred on the same rows.
struct DluRect {
  int x, y, width, height;
};
constexpr DluRect kDialogSize{0, 0, 322, 102};
constexpr DluRect kExitRect{258, 67, 50, 14};
constexpr DluRect kProgressRect{13, 43, 295, 14};
constexpr DluRect kWriteRect{195, 67, 55, 14};
constexpr DluRect kLabelRect{15, 70, 45, 11};
constexpr DluRect kPortListRect{65, 68, 60, 14};
// The lines about the ports, under the row of controls.
constexpr int kDetailsX = 15, kLinesTop = 86, kLinesWidth = 293, kBottomMargin = 7;

}  // namespace

UpdaterDialog::UpdaterDialog()
    : wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      run_(image_, *this, TheBootPort()),
      // Creation order is the keyboard order, as in the Windows dialog.
      exitButton_(new wxButton(this, wxID_CANCEL, "&Exit")),
      progressBar_(new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize,
                               wxGA_HORIZONTAL | wxGA_SMOOTH)),
      writeButton_(new wxButton(this, wxID_ANY, "&Write")),
      portLabel_(new wxStaticText(this, wxID_ANY, "Com Port:")),
      ports_(std::make_unique<PortChoice>(this)),
      pollTimer_(this) {
  exitButton_->SetDefault();
  SetIcons(ProgramIcons());
  Arrange();
  writeButton_->Bind(wxEVT_BUTTON, &UpdaterDialog::OnWrite, this);
  exitButton_->Bind(wxEVT_BUTTON, &UpdaterDialog::OnExit, this);
  ports_->List()->Bind(wxEVT_CHOICE, &UpdaterDialog::OnPortSelected, this);
  Bind(wxEVT_CLOSE_WINDOW, &UpdaterDialog::OnClose, this);
  Bind(wxEVT_TIMER, &UpdaterDialog::OnPollTimer, this);
  Bind(wxEVT_IDLE, &UpdaterDialog::OnIdle, this);
}

// The controls belong to the window; the port list's own state goes here.
UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::Arrange() {
  const auto place = [this](wxWindow* control, const DluRect& r) {
    const wxPoint at = ConvertDialogToPixels(wxPoint(r.x, r.y));
    const wxSize size = ConvertDialogToPixels(wxSize(r.width, r.height));
    const int height = std::max(size.y, control->GetBestSize().y);
    control->SetSize(at.x, at.y - (height - size.y) / 2, size.x, height);
  };
  place(exitButton_, kExitRect);
  place(progressBar_, kProgressRect);
  place(writeButton_, kWriteRect);
  place(portLabel_, kLabelRect);
  place(ports_->List(), kPortListRect);
  // The row's lowest edge, whatever the desktop made of the heights.
  int rowBottom = 0;
  for (wxWindow* control :
       {static_cast<wxWindow*>(exitButton_), static_cast<wxWindow*>(writeButton_),
        static_cast<wxWindow*>(ports_->List())}) {
    rowBottom = std::max(rowBottom, control->GetRect().GetBottom());
  }
  const wxPoint linesAt = ConvertDialogToPixels(wxPoint(kDetailsX, kLinesTop));
  const int linesWidth = ConvertDialogToPixels(wxSize(kLinesWidth, 0)).x;
  int y = std::max(linesAt.y, rowBottom + ConvertDialogToPixels(wxSize(0, 4)).y);
  for (wxStaticText* line : {ports_->DetailsLine(), ports_->ProblemsLine()}) {
    line->Wrap(linesWidth);
    const wxSize best = line->GetBestSize();
    line->SetSize(linesAt.x, y, linesWidth, best.y);
    if (line->IsShown() && !line->GetLabel().empty()) y += best.y + 2;
  }
  const wxSize dialog = ConvertDialogToPixels(wxSize(kDialogSize.width, kDialogSize.height));
  const int bottom = y + ConvertDialogToPixels(wxSize(0, kBottomMargin)).y;
  SetClientSize(dialog.x, std::max(dialog.y, bottom));
}

bool UpdaterDialog::Start() {
  const std::string title = ExpandWindowTitle();
  SetTitle(wxString::FromUTF8(title));

  SplashWindow::EnableSplash(1);
  const auto lines = SplitTitleForSplash(title);
  SplashWindow::SetSplashTexts({lines.first, lines.second, kCheckingPortsText, "", "", "", ""});
  SplashWindow::ShowSplash(this);

  image_.imageText.reset();
  image_.imageLength = 0;
  selectedPort_ = 0;
  ports_->BeginScan(ListSerialPorts());
  ScanPorts(*ports_, run_.port, selectedPort_);  // dispatches no events
  ports_->EndScan(ProbePortAccess);
  SplashWindow::HideSplash();

  if (LoadImageText(image_) != 0) {
    return FailStartup(StartupMessage(StartupResult::InvalidFirmware));
  }
  // Parse and assemble, read and judge both stamps, make the relocated boot blocks.
  const StartupResult verdict = CheckLoadedImage(image_);
  if (verdict != StartupResult::Ok) return FailStartup(StartupMessage(verdict));

  Arrange();
  CentreOnScreen();
  writeButton_->Enable();
  writeButton_->Show();
  pollTimer_.Start(pollMs_);
  return true;
}

bool UpdaterDialog::FailStartup(const char* message) {
  // The window is not on the screen yet: the box stands alone.
  ShowUpdaterMessageBox(nullptr, message, kErrorCaption, MessageIcon::Error);
  return false;
}

void UpdaterDialog::SetPortPollInterval(int milliseconds) {
  pollMs_ = milliseconds;
  if (pollTimer_.IsRunning()) pollTimer_.Start(pollMs_);
}

void UpdaterDialog::OnWrite(wxCommandEvent& /*event*/) {
  if (running_) return;
  running_ = true;
  PinSelectedDevice();
  RunUpdate(run_);
  running_ = false;
  // Disabling Write took the keyboard focus away; the next radio can then
  // be started from the keyboard too.
  writeButton_->SetFocus();
}

// Linux numbers ports in the order of the devices present, so a number can
// come to mean another device when an adapter is plugged in or pulled out.
// The run opens the device the user sees selected; when that one has gone,
// the run fails to open it instead of writing to another radio.
void UpdaterDialog::PinSelectedDevice() {
  const std::string path = ports_->SelectedPath();
  if (path.empty() || run_.port.DeviceName() == path) return;
  run_.port.SetDevicePath(path);
}

void UpdaterDialog::OnExit(wxCommandEvent& /*event*/) {
  Close();
}

void UpdaterDialog::OnPortSelected(wxCommandEvent& /*event*/) {
  rq::OnPortSelected(*ports_, run_.port);
  ports_->ShowSelectedDetails();
}

void UpdaterDialog::OnClose(wxCloseEvent& event) {
  // The close button and the window menu's Close must not end a run.
  if (running_ && event.CanVeto()) {
    event.Veto();
    return;
  }
  pollTimer_.Stop();
  image_.imageText.reset();
  image_.imageLength = 0;
  Destroy();
}

void UpdaterDialog::OnPollTimer(wxTimerEvent& /*event*/) {
  if (!running_) PollPorts();
}

void UpdaterDialog::PollPorts() {
  const wxString problemsBefore = ports_->ProblemsLine()->GetLabel();
  if (ports_->Refresh(ListSerialPorts(), ProbePortAccess)) rq::OnPortSelected(*ports_, run_.port);
  if (ports_->ProblemsLine()->GetLabel() != problemsBefore) Arrange();
}

void UpdaterDialog::OnIdle(wxIdleEvent& event) {
  // During a run the run serves the queue itself; between runs, whatever a
  // thread left there is dispatched here.
  if (running_ || TheMessageQueue().PendingCount() == 0) return;
  PumpOneMessage();
  if (TheMessageQueue().PendingCount() != 0) event.RequestMore();
}

void UpdaterDialog::SetProgressRange(int lower, int upper) {
  progressLower_ = lower;
  progressUpper_ = std::max(lower, upper);
  // A bar needs a range of at least one; an empty range shows empty.
  progressBar_->SetRange(std::max(1, progressUpper_ - progressLower_));
}

void UpdaterDialog::SetProgressPos(int position) {
  // -1 lies below every range: the bar shows empty.
  const int clamped = std::clamp(position, progressLower_, progressUpper_);
  progressBar_->SetValue(clamped - progressLower_);
}

void UpdaterDialog::DisableRunControls() {
  SetRunControlsEnabled(false);
}

void UpdaterDialog::EnableRunControls() {
  SetRunControlsEnabled(true);
}

void UpdaterDialog::SetRunControlsEnabled(bool enabled) {
  writeButton_->Enable(enabled);
  exitButton_->Enable(enabled);
  // Enabled again after a run even when the scan found no port.
  ports_->List()->Enable(enabled);
  EnableCloseButton(enabled);
  if (enabled) {
    pollTimer_.Start(pollMs_);
  } else {
    pollTimer_.Stop();
  }
}

void UpdaterDialog::ShowMessageBox(const std::string& text, const std::string& caption,
                                   MessageIcon icon) {
  ShowUpdaterMessageBox(this, text, caption, icon);
}

}  // namespace rq::desktop
