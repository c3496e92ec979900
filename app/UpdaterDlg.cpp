#include "UpdaterDlg.h"

#include <commctrl.h>

#include "../res/ResourceIds.h"
#include "SplashWnd.h"
#include "WindowTitle.h"
#include "image/LoadImageText.h"
#include "image/StartupCheck.h"
#include "protocol/UpdateRun.h"
#include "serial/BootPort.h"
#include "serial/MessageLoop.h"
#include "serial/PortDiscovery.h"

namespace rq {
namespace {

constexpr char kCheckingPortsText[] = "Checking COM Port Connection.....";
constexpr char kErrorCaption[] = "Error";

// The controls a run must keep from the user, in the order they are
// switched: the hidden Open pair, Write, Exit and the port list.
constexpr int kRunControls[] = {IDC_OPEN, IDC_IMAGE_PATH, IDC_WRITE, IDCANCEL, IDC_PORT_LIST};

}  // namespace

CUpdaterDlg::CUpdaterDlg(HWND parent)
    : CModalDialog(IDD_UPDATER_DIALOG, parent),
      run(image, *this, TheBootPort()),
      appIcon(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_UPDATER))) {}

BOOL CUpdaterDlg::OnInitDialog() {
  CModalDialog::OnInitDialog();
  const HWND dialog = GetSafeHwnd();
  portCombo.Attach(Item(IDC_PORT_LIST));
  progressBar = Item(IDC_PROGRESS);
  // The block worker reaches the bar and this window with blocking sends.
  run.progressTarget = progressBar;
  run.ownerTarget = dialog;

  SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(appIcon));
  SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(appIcon));

  const std::string title = ExpandWindowTitle();
  SetWindowTextA(dialog, title.c_str());

  CSplashWnd::EnableSplash(1);
  const auto lines = SplitTitleForSplash(title);
  CSplashWnd::SetSplashTexts(lines.first, lines.second, kCheckingPortsText, "", "", "", "");
  CSplashWnd::ShowSplash(dialog);

  image.imageText.reset();
  image.imageLength = 0;
  selectedPort = 0;
  ScanPorts(portCombo, run.port, selectedPort);  // dispatches no messages
  CSplashWnd::HideSplash();

  if (LoadImageText(image) != 0) {
    return FailStartup(StartupMessage(StartupResult::InvalidFirmware));
  }
  // Parse and assemble, read and judge both stamps, make the relocated boot blocks.
  const StartupResult verdict = CheckLoadedImage(image);
  if (verdict != StartupResult::Ok) return FailStartup(StartupMessage(verdict));

  const HWND write = Item(IDC_WRITE);
  EnableWindow(write, TRUE);
  ShowWindow(write, SW_SHOWNORMAL);
  return TRUE;
}

BOOL CUpdaterDlg::FailStartup(const char* message) {
  MessageBoxA(GetSafeHwnd(), message, kErrorCaption, MB_ICONERROR | MB_OK);
  // The base operation, not ours: the image text stays until the process ends.
  CModalDialog::OnCancel();
  return FALSE;
}

void CUpdaterDlg::OnCancel() {
  image.imageText.reset();
  image.imageLength = 0;
  CModalDialog::OnCancel();
}

bool CUpdaterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
  switch (message) {
    case WM_PAINT:
      if (!IsIconic(GetSafeHwnd())) return false;  // the dialog paints itself
      OnPaint();
      result = TRUE;
      return true;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<INT_PTR>(OnQueryDragIcon());
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_WRITE && HIWORD(wParam) == BN_CLICKED) {
        OnWrite();
        result = TRUE;
        return true;
      }
      if (LOWORD(wParam) == IDC_PORT_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
        OnPortSelected();
        result = TRUE;
        return true;
      }
      return false;
    case kMsgBlockJobDone:
      OnBlockJobDone();
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void CUpdaterDlg::OnPaint() {
  const HWND dialog = GetSafeHwnd();
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(dialog, &paint);
  SendMessageA(dialog, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(dialog, &client);
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(dc, x, y, appIcon);
  EndPaint(dialog, &paint);
}

void CUpdaterDlg::OnWrite() {
  RunUpdate(run);
  // Disabling Write took the keyboard focus away; give it back so that the
  // next radio can be started from the keyboard too.
  if (GetFocus() == nullptr) {
    SendMessageA(GetSafeHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_WRITE)), TRUE);
  }
}

void CUpdaterDlg::OnPortSelected() {
  rq::OnPortSelected(portCombo, run.port);
}

void CUpdaterDlg::OnBlockJobDone() {
  run.OnBlockJobDone();
}

void CUpdaterDlg::SetProgressRange(int lower, int upper) {
  SendMessageA(progressBar, PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CUpdaterDlg::SetProgressPos(int position) {
  // -1 lies below every range: the bar shows empty.
  SendMessageA(progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CUpdaterDlg::DisableRunControls() {
  SetRunControlsEnabled(FALSE);
}

void CUpdaterDlg::EnableRunControls() {
  SetRunControlsEnabled(TRUE);
}

void CUpdaterDlg::SetRunControlsEnabled(BOOL enabled) {
  for (const int id : kRunControls) EnableWindow(Item(id), enabled);
  // Greying Close also disables the caption's close button.
  EnableMenuItem(GetSystemMenu(GetSafeHwnd(), FALSE), SC_CLOSE,
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CUpdaterDlg::ShowMessageBox(const std::string& text, const std::string& caption,
                                 MessageIcon icon) {
  const UINT iconStyle = icon == MessageIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
  MessageBoxA(GetSafeHwnd(), text.c_str(), caption.c_str(), MB_OK | iconStyle);
}

}  // namespace rq
