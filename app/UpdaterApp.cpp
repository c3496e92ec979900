#include "UpdaterApp.h"

#include <windows.h>

#include <commctrl.h>

#include "UpdaterDlg.h"
#include "framework/AppMainWindow.h"

namespace rq {

CUpdaterApp theApp;

bool CUpdaterApp::InitInstance() {
  // Registers the progress bar's window class (and gives the standard
  // controls the look the manifest asks for) before the template is built.
  INITCOMMONCONTROLSEX controls;
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  CUpdaterDlg dialog(nullptr);
  SetAppMainWindow(&dialog);
  dialog.DoModal();  // its result does not matter
  SetAppMainWindow(nullptr);
  return false;
}

}  // namespace rq
