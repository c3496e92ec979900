#pragma once
// The application's main window, as the windows of the program that are not
// the main one need to know it (the splash window repaints it when it goes).

#include <windows.h>

namespace rq {

class CModalDialog;

void SetAppMainWindow(const CModalDialog* window);
// The main window's handle, or null while it has none.
HWND AppMainWindowHandle();

}  // namespace rq
