#pragma once
// Checks of the main dialog: the template stored in the program file, and
// the window built from it as the user sees it after start-up.

#include <windows.h>

#include <string>

#include "CheckLog.h"
#include "ExpectedDialog.h"

namespace rqwine {

// Reads dialog template 102 out of the program file (a Windows path).
void CheckDialogTemplate(const std::string& programPath, CheckLog& log);

// The live window. portListEnabled: whether the scan found a port (the list
// is disabled when it found none).
void CheckMainDialog(HWND dialog, bool portListEnabled, CheckLog& log);

}  // namespace rqwine
