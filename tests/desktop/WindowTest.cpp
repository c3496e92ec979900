// The real window of rq-updater on a private X server, driven with synthetic
// mouse clicks against virtual radios: start-up with the radio listed, a
// complete update with the controls locked during the run, a refused radio
// with its message, and the list following radios that come and go.
//
// Runs inside the window's event loop (see WindowTestMain.cpp); every wait
// dispatches events, as the running program would.

#include <gtest/gtest.h>
#include <signal.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UpdaterDialog.h"
#include "WindowTestSupport.h"
#include "e2e/support/Subprocess.h"
#include "e2e/support/WorkDir.h"
#include "serial/SerialPortList.h"
#include "serial/posix/VirtualRadioFolder.h"

namespace rq::desktop {
namespace {

using std::chrono::milliseconds;

constexpr char kTitle[] = "Updater for the RQ-5810/RQ-6810         Ver. 2.35.00";
constexpr char kCompletedText[] = "Writing completed.                  ";
constexpr char kUpdaterCaption[] = "Updater for the RQ-5810/RQ-6810";
constexpr char kOldFirmwareText[] =
    "This updater must be used for Firmware version 2.32.00 or later.\n"
    "For firmware below version 2.32.00, please change MCU to M407KQHWZRXTN.";

// Runs the window's events until `done` holds or `limit` passes.
bool DispatchUntil(const std::function<bool()>& done, milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxEventLoopBase::GetActive()->DispatchTimeout(10);
  }
  return true;
}

void DispatchFor(milliseconds time) {
  DispatchUntil([] { return false; }, time);
}

// What the window looked like whenever a message box came up, and the box.
struct BoxSeen {
  std::string text;
  std::string caption;
  long icon = 0;
  bool writeEnabled = true;
  bool exitEnabled = true;
  bool listEnabled = true;
  int barValue = -1;
  int barRange = -1;
};

// Sees every modal dialog before it shows. The box is shown for real and
// closed again with the Return key, as a user would; the key is pressed
// again until the box has gone, since it must first have the focus.
class BoxWatcher final : public wxModalDialogHook {
 public:
  explicit BoxWatcher(UpdaterDialog& window) : window_(window) {
    presser_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PressReturn(); });
    Register();
  }
  ~BoxWatcher() override {
    presser_.Stop();
    Unregister();
  }

  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (box == nullptr) return wxID_NONE;
    // wx's own box passes through the hook twice on its way to the screen.
    if (dialog == open_) return wxID_NONE;
    open_ = dialog;
    BoxSeen seen;
    seen.text = box->GetMessage().utf8_string();
    seen.caption = dialog->GetTitle().utf8_string();
    seen.icon = box->GetMessageDialogStyle() & wxICON_MASK;
    seen.writeEnabled = window_.WriteButton()->IsEnabled();
    seen.exitEnabled = window_.ExitButton()->IsEnabled();
    seen.listEnabled = window_.PortList()->IsEnabled();
    seen.barValue = window_.ProgressBar()->GetValue();
    seen.barRange = window_.ProgressBar()->GetRange();
    boxes.push_back(seen);
    screenshotDue_ = !ScreenshotFolder().empty();
    presser_.Start(ScreenshotFolder().empty() ? 100 : 400);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog != open_) return;
    open_ = nullptr;
    presser_.Stop();
  }

  std::vector<BoxSeen> boxes;

 private:
  void PressReturn() {
    if (screenshotDue_) {
      TakeScreenshot(boxes.size() == 1 ? "box" : "box-" + std::to_string(boxes.size()));
      screenshotDue_ = false;
    }
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
  }
  UpdaterDialog& window_;
  wxTimer presser_;
  bool screenshotDue_ = false;
  wxDialog* open_ = nullptr;
};

// Samples the window while a run is going on, and tries to close it once.
class RunSampler {
 public:
  explicit RunSampler(UpdaterDialog& window) : window_(window) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Sample(); });
    timer_.Start(10);
  }
  ~RunSampler() { timer_.Stop(); }

  int samplesDuringRun = 0;
  bool anyControlEnabled = false;
  int highestBarValue = 0;
  std::optional<bool> closeRefused;

 private:
  void Sample() {
    if (!window_.IsRunning()) return;
    ++samplesDuringRun;
    anyControlEnabled |= window_.WriteButton()->IsEnabled() || window_.ExitButton()->IsEnabled() ||
                         window_.PortList()->IsEnabled();
    highestBarValue = std::max(highestBarValue, window_.ProgressBar()->GetValue());
    if (!closeRefused) closeRefused = !window_.Close();  // the window's close button does this
    // Half way, the screen has long caught up with the locked controls.
    const int range = window_.ProgressBar()->GetRange();
    if (!runPictureTaken_ && range > 1 && window_.ProgressBar()->GetValue() * 2 >= range) {
      runPictureTaken_ = true;
      if (!ScreenshotFolder().empty()) TakeScreenshot("running");
    }
  }
  UpdaterDialog& window_;
  wxTimer timer_;
  bool runPictureTaken_ = false;
};

class VirtualRadio {
 public:
  VirtualRadio(const std::string& workDir, const std::string& name,
               const std::vector<std::string>& options) {
    std::vector<std::string> argv = {RQ_RADIO_SIM_PATH, "--name", name};
    argv.insert(argv.end(), options.begin(), options.end());
    started_ = process_.Start(argv, workDir, name);
    std::string pty;
    started_ = started_ && process_.FirstStdoutLine(pty, milliseconds(5000));
    link_ = VirtualRadioFolder() + "/" + name;
  }
  ~VirtualRadio() { Stop(); }
  void Stop() {
    if (!started_ || process_.Exited()) return;
    process_.Signal(SIGTERM);
    process_.Wait(milliseconds(3000));
  }
  bool Started() const { return started_; }
  const std::string& Link() const { return link_; }

 private:
  e2e::Subprocess process_;
  bool started_ = false;
  std::string link_;
};

// The port number Linux gives the device right now, or 0.
int NumberOf(const std::string& devicePath) {
  for (const PortInfo& info : ListSerialPorts()) {
    if (info.devicePath == devicePath) return info.number;
  }
  return 0;
}

int ItemIndex(wxChoice* list, int number) {
  return list->FindString("COM " + std::to_string(number));
}

// What a user's pick in the drop-down list delivers to the window.
void PickItem(wxChoice* list, int index) {
  list->SetSelection(index);
  wxCommandEvent picked(wxEVT_CHOICE, list->GetId());
  picked.SetEventObject(list);
  picked.SetInt(index);
  list->ProcessWindowEvent(picked);
}

void ClickOn(wxWindow* control) {
  wxUIActionSimulator mouse;
  const wxRect where = control->GetScreenRect();
  mouse.MouseMove(where.GetX() + where.GetWidth() / 2, where.GetY() + where.GetHeight() / 2);
  mouse.MouseClick();
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    workDir_ = e2e::NewWorkDir();
    // A radio whose firmware is current: the firmware sequence.
    radioA_.emplace(workDir_, "desk-radio-a",
                    std::vector<std::string>{"--firmware-version", "V2.32.00"});
    ASSERT_TRUE(radioA_->Started());
    window_ = new UpdaterDialog();
    ASSERT_TRUE(window_->Start());
    window_->SetPortPollInterval(200);
    window_->Show();
    ASSERT_TRUE(DispatchUntil([&] { return window_->IsShownOnScreen(); }, milliseconds(5000)));
    DispatchFor(milliseconds(200));  // mapped and painted
  }
  void TearDown() override {
    if (window_ != nullptr) window_->Destroy();
    DispatchFor(milliseconds(50));
  }

  // Waits for a run started by a click to end with its box closed.
  bool WaitForRunEnd(const BoxWatcher& boxes, std::size_t boxCount) {
    return DispatchUntil([&] { return boxes.boxes.size() >= boxCount && !window_->IsRunning(); },
                         milliseconds(60000));
  }

  std::string workDir_;
  std::optional<VirtualRadio> radioA_;
  UpdaterDialog* window_ = nullptr;
};

TEST_F(WindowTest, UpdatesTheListedVirtualRadioWithTheControlsLockedDuringTheRun) {
  EXPECT_EQ(window_->GetTitle().utf8_string(), kTitle);

  // Start-up: the virtual radio is listed under its Linux port number.
  const int number = NumberOf(radioA_->Link());
  ASSERT_GT(number, 0);
  wxChoice* list = window_->PortList();
  const int index = ItemIndex(list, number);
  ASSERT_NE(index, wxNOT_FOUND);
  if (index == 0) {
    EXPECT_EQ(list->GetSelection(), 0);  // the first usable port is preselected
  } else {
    PickItem(list, index);  // a machine with serial ports of its own lists those first
  }
  EXPECT_EQ(window_->Port().PortNumber(), number);
  EXPECT_NE(window_->PortDetails()->GetLabel().utf8_string().find(radioA_->Link()),
            std::string::npos);
  EXPECT_TRUE(window_->WriteButton()->IsEnabled());
  if (!ScreenshotFolder().empty()) TakeScreenshot("ready");

  BoxWatcher boxes(*window_);
  RunSampler sampler(*window_);
  const auto started = std::chrono::steady_clock::now();
  ClickOn(window_->WriteButton());
  ASSERT_TRUE(WaitForRunEnd(boxes, 1)) << "no end of the run";
  const auto took = std::chrono::steady_clock::now() - started;

  // During the run: nothing to press, the close button refused, the bar moving.
  EXPECT_GT(sampler.samplesDuringRun, 0);
  EXPECT_FALSE(sampler.anyControlEnabled);
  ASSERT_TRUE(sampler.closeRefused.has_value());
  EXPECT_TRUE(*sampler.closeRefused);
  EXPECT_FALSE(window_->IsBeingDeleted());

  ASSERT_EQ(boxes.boxes.size(), 1u);
  const BoxSeen& box = boxes.boxes[0];
  EXPECT_EQ(box.text, kCompletedText);
  EXPECT_EQ(box.caption, kUpdaterCaption);
  EXPECT_EQ(box.icon, wxICON_INFORMATION);
  // While the box is open the bar is full and the controls are still locked.
  EXPECT_GT(box.barRange, 1);
  EXPECT_EQ(box.barValue, box.barRange);
  EXPECT_FALSE(box.writeEnabled || box.exitEnabled || box.listEnabled);

  // After the box: the bar empties and the controls come back.
  EXPECT_EQ(window_->ProgressBar()->GetValue(), 0);
  EXPECT_TRUE(window_->WriteButton()->IsEnabled());
  EXPECT_TRUE(window_->ExitButton()->IsEnabled());
  EXPECT_TRUE(list->IsEnabled());
  std::printf("update run through the window: %lld ms, %d samples during the run\n",
              static_cast<long long>(std::chrono::duration_cast<milliseconds>(took).count()),
              sampler.samplesDuringRun);
}

TEST_F(WindowTest, RadioPluggedInLaterIsListedTheRunKeepsToThePickedRadioAndGoneRadiosDropOut) {
  // A radio with firmware too old for this updater, appearing after start-up.
  VirtualRadio radioB(workDir_, "desk-radio-b",
                      std::vector<std::string>{"--firmware-version", "V2.31.00"});
  ASSERT_TRUE(radioB.Started());
  wxChoice* list = window_->PortList();
  int number = 0;
  ASSERT_TRUE(DispatchUntil(
      [&] {
        number = NumberOf(radioB.Link());
        return number > 0 && ItemIndex(list, number) != wxNOT_FOUND;
      },
      milliseconds(5000)))
      << "the new radio never showed up in the list";
  const std::string keptChoice = window_->PortDetails()->GetLabel().utf8_string();
  EXPECT_EQ(keptChoice.find(radioB.Link()), std::string::npos)
      << "a new device must not take the user's choice";

  PickItem(list, ItemIndex(list, number));
  EXPECT_EQ(window_->Port().PortNumber(), number);

  // Another radio comes up just before Write, before the list has looked
  // again: its name sorts first, so every virtual radio's number moves up
  // by one and the number shown now means another radio. The run must still
  // talk to the radio the user picked (which refuses; the others would not).
  window_->SetPortPollInterval(600000);
  VirtualRadio radio0(workDir_, "desk-radio-0",
                      std::vector<std::string>{"--firmware-version", "V2.32.00"});
  ASSERT_TRUE(radio0.Started());
  ASSERT_EQ(NumberOf(radioB.Link()), number + 1);

  BoxWatcher boxes(*window_);
  ClickOn(window_->WriteButton());
  ASSERT_TRUE(WaitForRunEnd(boxes, 1));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, kOldFirmwareText);
  EXPECT_EQ(boxes.boxes[0].caption, "Error");
  EXPECT_EQ(boxes.boxes[0].icon, wxICON_ERROR);
  EXPECT_TRUE(window_->WriteButton()->IsEnabled());
  EXPECT_TRUE(window_->ExitButton()->IsEnabled());

  // Pulled out: its item goes, and the selection moves to a port still there.
  radio0.Stop();
  window_->SetPortPollInterval(200);
  radioB.Stop();
  ASSERT_TRUE(DispatchUntil(
      [&] {
        return window_->PortDetails()->GetLabel().utf8_string().find(radioB.Link()) ==
               std::string::npos;
      },
      milliseconds(5000)));
  EXPECT_NE(list->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(NumberOf(radioB.Link()), 0);
}

}  // namespace
}  // namespace rq::desktop
