#include "Scenario.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <set>

#include "CloseButton.h"
#include "DialogTemplate.h"
#include "MessageBoxView.h"
#include "MouseInput.h"
#include "ProgramUnderTest.h"
#include "RemoteWindow.h"
#include "ScreenPixels.h"
#include "WindowsPath.h"

namespace rqwine {
namespace {

constexpr char kUpdaterCaption[] = "Updater for the RQ-5810/RQ-6810";
constexpr char kCompleted[] = "Writing completed.                  ";
constexpr char kGeneralMessage[] =
    "Ensure that all connections between the transceiver and the PC as well as the COM port "
    "settings are in place.\nPlease try again.";

const Scenario kScenarios[] = {
    {"success", false, {"COM 3"}, 3, 1, true, kUpdaterCaption, kCompleted},
    {"success-twice", false, {"COM 3"}, 3, 2, true, kUpdaterCaption, kCompleted},
    {"boot-refused",
     false,
     {"COM 3"},
     3,
     1,
     false,
     "Error",
     "This updater must be used for Boot version 1.04.00 only."},
    {"no-answer", false, {"COM 3"}, 3, 1, false, "Error", kGeneralMessage},
    // No usable port: the list stays empty and the run uses COM20, the last
    // number the scan tried. In the test prefix every COM number that Wine's
    // registry reserves is a device that opens but cannot be set up, so the
    // scan leaves COM20 open and the run finds no boot loader on it.
    {"no-port", false, {}, -1, 1, false, "Error", kGeneralMessage},
    {"damaged-image", true, {}, -1, 0, false, "Error", "Invalid firmware file..."},
};

// Bounds of the waits, far above what each step takes.
constexpr DWORD kStartupMs = 60000;
constexpr DWORD kRunMs = 240000;
constexpr DWORD kBoxGoneMs = 10000;
constexpr DWORD kExitMs = 15000;
constexpr DWORD kPollMs = 5;

// Where the screen shots go; empty: none are taken.
std::string shotsFolder;

void TakeShot(const char* moment, CheckLog& log) {
  if (shotsFolder.empty()) return;
  Sleep(400);  // a window that has just come up may not be painted yet
  const std::string path = WindowsPath(shotsFolder) + "\\" + moment + ".bmp";
  log.Expect(SaveScreen(path.c_str()), std::string("screen saved: ") + moment);
}

constexpr int kSplashWidth = 438;
constexpr int kSplashHeight = 270;

struct StartupView {
  HWND dialog = nullptr;  // shown
  HWND box = nullptr;     // a box shown while the dialog was not
  bool splashSeen = false;
  bool splashMeasured = false;
  RECT splashRect = {};
  HWND splashOwner = nullptr;
  bool splashGone = false;  // no longer shown when the dialog or the box came
};

// Watches the program from its start until its dialog or a box shows.
StartupView WatchStartup(const ProgramUnderTest& program, CheckLog& log) {
  StartupView view;
  const auto start = GetTickCount64();
  while (MsSince(start) < kStartupMs && !program.HasEnded()) {
    if (const HWND splash = program.FindSplash()) {
      // Measure before anything else: a short scan may end, and the picture
      // go, between two looks. Keep the first measurement of a live window.
      RECT rect = {};
      const HWND owner = GetWindow(splash, GW_OWNER);
      if (!view.splashMeasured && GetWindowRect(splash, &rect) && IsWindow(splash)) {
        view.splashRect = rect;
        view.splashOwner = owner;
        view.splashMeasured = true;
      }
      if (!view.splashSeen) TakeShot("splash", log);
      view.splashSeen = true;
    }
    const HWND dialog = program.FindMainDialog();
    if (dialog != nullptr && IsWindowVisible(dialog)) view.dialog = dialog;
    if (view.dialog == nullptr) view.box = program.FindMessageBox();
    if (view.dialog != nullptr || view.box != nullptr) {
      view.splashGone = program.FindSplash() == nullptr;
      return view;
    }
    Sleep(kPollMs);
  }
  return view;
}

void CheckSplash(const StartupView& view, HWND mainDialog, CheckLog& log) {
  if (!log.Expect(view.splashSeen, "the start-up picture was shown during the port scan")) return;
  log.Expect(view.splashGone, "the start-up picture is gone once the scan is over");
  if (!view.splashMeasured) {
    // Seen, but gone before the driver could read its place: a race of the
    // observer, not of the program.
    std::printf("  the start-up picture went before it could be measured\n");
    return;
  }
  const RECT r = view.splashRect;
  log.Expect(r.right - r.left == kSplashWidth && r.bottom - r.top == kSplashHeight,
             "the start-up picture is " + std::to_string(r.right - r.left) + " x " +
                 std::to_string(r.bottom - r.top) + " pixels (438 x 270)");
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int dx = (r.left + r.right) / 2 - (work.left + work.right) / 2;
  const int dy = (r.top + r.bottom) / 2 - (work.top + work.bottom) / 2;
  log.Expect(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1,
             "the start-up picture is centred on the " + std::to_string(screenWidth) + " x " +
                 std::to_string(screenHeight) + " screen");
  if (mainDialog != nullptr) {
    log.Expect(view.splashOwner == mainDialog, "the start-up picture is owned by the main window");
  }
}

void CheckPortList(HWND dialog, const Scenario& scenario, CheckLog& log) {
  const auto combo = ReadCombo(GetDlgItem(dialog, 1007));
  if (!log.Expect(combo.has_value(), "port list readable")) return;
  std::string items;
  for (const std::string& item : combo->items) items += (items.empty() ? "" : ", ") + Quoted(item);
  log.Expect(combo->items == scenario.ports, "port list holds [" + items + "]");
  if (scenario.selectedPort < 0) {
    log.Expect(combo->selected == CB_ERR, "no port selected");
  } else {
    log.Expect(combo->selected == 0, "the first port is selected");
    log.Expect(!combo->itemData.empty() && combo->itemData[0] == scenario.selectedPort,
               "the selected item carries port number " + std::to_string(scenario.selectedPort));
  }
}

struct RunControls {
  bool write, exit, portList;
};

RunControls ReadRunControls(HWND dialog) {
  return {IsWindowEnabled(GetDlgItem(dialog, 1003)) != 0,
          IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)) != 0,
          IsWindowEnabled(GetDlgItem(dialog, 1007)) != 0};
}

bool AllDisabled(const RunControls& c) {
  return !c.write && !c.exit && !c.portList;
}

bool AllEnabled(const RunControls& c) {
  return c.write && c.exit && c.portList;
}

struct RunObservation {
  HWND box = nullptr;
  bool controlsLockedSeen = false;  // Write, Exit and the port list disabled before the box
  std::set<int> positions;          // bar positions seen before the box
  bool positionsRise = true;        // never went back
  std::optional<bool> closeEnabledDuringRun;
  bool closeClicked = false;
  bool dialogSurvivedCloseClick = true;
  unsigned long long durationMs = 0;
};

// Presses Write and watches the run until its message box shows. Halfway
// through programming it clicks the caption's close button, which must do
// nothing while a run goes on.
RunObservation WatchRun(const ProgramUnderTest& program, HWND dialog,
                        const std::optional<RECT>& closeButton, CheckLog& log) {
  RunObservation seen;
  const HWND bar = GetDlgItem(dialog, 1002);
  ClickCentre(GetDlgItem(dialog, 1003));
  const auto start = GetTickCount64();
  int last = -1;
  while (MsSince(start) < kRunMs && !program.HasEnded()) {
    seen.box = program.FindMessageBox();
    if (seen.box != nullptr) break;
    if (AllDisabled(ReadRunControls(dialog))) seen.controlsLockedSeen = true;
    const auto state = ReadProgress(bar, 500);
    if (state && state->position > state->low) {
      seen.positions.insert(state->position);
      if (state->position < last) seen.positionsRise = false;
      last = state->position;
      const bool halfway = state->high > 0 && state->position * 2 >= state->high;
      if (closeButton && halfway && !seen.closeClicked && state->position < state->high) {
        TakeShot("run", log);
        seen.closeEnabledDuringRun = CloseButtonLooksEnabled(*closeButton);
        ClickAt(POINT{(closeButton->left + closeButton->right) / 2,
                      (closeButton->top + closeButton->bottom) / 2});
        seen.closeClicked = true;
        Sleep(200);
        seen.dialogSurvivedCloseClick = IsWindow(dialog) && IsWindowVisible(dialog);
      }
    }
    Sleep(kPollMs);
  }
  seen.durationMs = MsSince(start);
  char note[64];
  std::snprintf(note, sizeof note, "run took %.1f s", seen.durationMs / 1000.0);
  log.Note(note);
  return seen;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  const auto start = GetTickCount64();
  while (MsSince(start) < timeoutMs) {
    if (!IsWindow(window) || !IsWindowVisible(window)) return true;
    Sleep(kPollMs);
  }
  return false;
}

void CheckBox(const MessageBoxView& view, const Scenario& scenario, CheckLog& log) {
  log.ExpectEqual(view.caption, scenario.boxCaption, "message box caption");
  log.ExpectEqual(view.text, scenario.boxText, "message box text");
  log.Expect(view.buttonCount == 1 && view.okButton != nullptr, "message box has one OK button");
  const IconColour wanted = scenario.completes ? IconColour::Blue : IconColour::Red;
  log.Expect(view.icon == wanted, std::string("message box icon looks ") +
                                      IconColourName(view.icon) + ", expected " +
                                      IconColourName(wanted));
}

void PlayOneRun(const ProgramUnderTest& program, HWND dialog, const Scenario& scenario,
                const std::optional<RECT>& closeButton, int runNumber, CheckLog& log) {
  log.Note("run " + std::to_string(runNumber) + ": pressing Write");
  const HWND bar = GetDlgItem(dialog, 1002);
  const RunObservation seen = WatchRun(program, dialog, closeButton, log);
  if (!log.Expect(seen.box != nullptr, "the run ends with a message box")) return;

  if (scenario.completes) {
    log.Expect(seen.controlsLockedSeen,
               "Write, Exit and the port list are disabled during the run");
    log.Expect(seen.positions.size() >= 3 && seen.positionsRise,
               "the bar moves forward during the run (" + std::to_string(seen.positions.size()) +
                   " positions seen)");
    if (closeButton) {
      log.Expect(seen.closeClicked, "the close button was tried during the run");
      log.Expect(seen.closeEnabledDuringRun == false, "the close button is greyed during the run");
      log.Expect(seen.dialogSurvivedCloseClick, "clicking close during the run leaves the window");
    }
  }

  // While the box is open the run is not over: the controls stay locked.
  log.Expect(AllDisabled(ReadRunControls(dialog)),
             "Write, Exit and the port list stay disabled while the box is open");
  if (closeButton) {
    log.Expect(CloseButtonLooksEnabled(*closeButton) == false,
               "the close button stays greyed while the box is open");
  }
  const auto barWhileBox = ReadProgress(bar);
  if (log.Expect(barWhileBox.has_value(), "bar readable while the box is open")) {
    if (scenario.completes) {
      log.Expect(barWhileBox->high > 0 && barWhileBox->position == barWhileBox->high,
                 "the bar is full while the completion box is open (" +
                     std::to_string(barWhileBox->position) + " of " +
                     std::to_string(barWhileBox->high) + ")");
    } else {
      log.Expect(barWhileBox->position == barWhileBox->low,
                 "the bar is empty while the error box is open");
    }
  }

  const MessageBoxView view = ReadMessageBox(seen.box);
  CheckBox(view, scenario, log);
  if (runNumber == 1) TakeShot(scenario.completes ? "completed" : "error", log);
  log.Expect(GetWindow(seen.box, GW_OWNER) == dialog, "the box is owned by the main window");
  if (view.okButton != nullptr) ClickCentre(view.okButton);
  if (!log.Expect(WaitUntilGone(seen.box, kBoxGoneMs), "OK closes the box")) return;

  Sleep(100);
  log.Expect(AllEnabled(ReadRunControls(dialog)),
             "Write, Exit and the port list are enabled again after the box");
  const auto barAfter = ReadProgress(bar);
  log.Expect(barAfter && barAfter->position == barAfter->low, "the bar is empty after the box");
  if (closeButton) {
    log.Expect(CloseButtonLooksEnabled(*closeButton) == true,
               "the close button is available again after the box");
  }
}

void PlayStartedProgram(ProgramUnderTest& program, const StartupView& startup,
                        const Scenario& scenario, CheckLog& log) {
  const HWND dialog = startup.dialog;
  CheckSplash(startup, dialog, log);
  CheckMainDialog(dialog, !scenario.ports.empty(), log);
  CheckPortList(dialog, scenario, log);
  TakeShot("main-window", log);
  const auto bar = ReadProgress(GetDlgItem(dialog, 1002));
  log.Expect(bar && bar->position == bar->low, "the bar starts empty");

  const std::optional<RECT> closeButton = FindCloseButton(dialog);
  if (log.Expect(closeButton.has_value(), "close button found in the caption")) {
    log.Expect(CloseButtonLooksEnabled(*closeButton) == true,
               "the close button is available before the run");
  }
  for (int run = 1; run <= scenario.runs; ++run) {
    PlayOneRun(program, dialog, scenario, closeButton, run, log);
  }

  log.Note("pressing Exit");
  ClickCentre(GetDlgItem(dialog, IDCANCEL));
  const auto code = program.WaitForExit(kExitMs);
  if (!log.Expect(code.has_value(), "Exit ends the program")) {
    log.Note(std::string("main window ") + (IsWindowVisible(dialog) ? "still shown" : "gone"));
  }
  if (code) log.ExpectEqual(static_cast<long long>(*code), 0, "the program's exit code");
}

void PlayRefusedProgram(ProgramUnderTest& program, const StartupView& startup,
                        const Scenario& scenario, CheckLog& log) {
  if (!log.Expect(startup.dialog == nullptr && startup.box != nullptr,
                  "a message box comes instead of the main window")) {
    return;
  }
  CheckSplash(startup, program.FindMainDialog(), log);
  const MessageBoxView view = ReadMessageBox(startup.box);
  CheckBox(view, scenario, log);
  TakeShot("refused", log);
  const HWND dialog = program.FindMainDialog();
  log.Expect(dialog != nullptr && !IsWindowVisible(dialog),
             "the main window exists but is not shown");
  if (view.okButton != nullptr) ClickCentre(view.okButton);
  const auto code = program.WaitForExit(kExitMs);
  log.Expect(code.has_value(), "OK ends the program");
}

}  // namespace

const Scenario* FindScenario(const std::string& name) {
  for (const Scenario& s : kScenarios) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> names;
  for (const Scenario& s : kScenarios) names.push_back(s.name);
  return names;
}

void PlayScenario(const Scenario& scenario, const std::string& programPath,
                  const std::string& shots, CheckLog& log) {
  shotsFolder = shots;
  CheckDialogTemplate(WindowsPath(programPath), log);
  ProgramUnderTest program;
  if (!log.Expect(program.Start(programPath), "program started: " + programPath)) return;
  const StartupView startup = WatchStartup(program, log);
  if (scenario.refusedAtStartup) {
    PlayRefusedProgram(program, startup, scenario, log);
    return;
  }
  if (!log.Expect(startup.dialog != nullptr, "the main window shows")) {
    if (startup.box != nullptr) {
      log.Note("instead a box: " + Quoted(ReadMessageBox(startup.box).text));
    }
    return;
  }
  PlayStartedProgram(program, startup, scenario, log);
}

}  // namespace rqwine
