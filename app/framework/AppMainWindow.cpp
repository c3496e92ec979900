#include "AppMainWindow.h"

#include "ModalDialog.h"

namespace rq {
namespace {

const CModalDialog* mainWindow = nullptr;

}  // namespace

void SetAppMainWindow(const CModalDialog* window) {
  mainWindow = window;
}

HWND AppMainWindowHandle() {
  return mainWindow != nullptr ? mainWindow->GetSafeHwnd() : nullptr;
}

}  // namespace rq
