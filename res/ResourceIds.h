#pragma once
// Identifiers shared by the resource script and the program. Plain macros,
// because the resource compiler reads this file too.

#define IDD_UPDATER_DIALOG 102
#define IDI_UPDATER 152
#define IDB_SPLASH 165

// Controls of the main dialog. Ids 1 (OK) and 2 (Exit, the cancel command)
// are the system's IDOK and IDCANCEL.
#define IDC_IMAGE_PATH 1000  // hidden edit box, kept for the run-control list
#define IDC_OPEN 1001        // hidden button, kept for the run-control list
#define IDC_PROGRESS 1002
#define IDC_WRITE 1003
#define IDC_PORT_LIST 1007
#define IDC_WRITE_SPARE 1008  // hidden, never used
#define IDC_MODELS_NOTE 1011  // hidden, never used
// The labels, which the program never addresses.
#define IDC_LABEL (-1)
