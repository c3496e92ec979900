// rq-updater: the firmware updater's window on Linux desktops.

#include "UpdaterApp.h"

wxIMPLEMENT_APP(rq::desktop::UpdaterApp);
