#pragma once
// The program icon in its sizes, for the window and the task bar.

#include <wx/iconbndl.h>

namespace rq::desktop {

wxIconBundle ProgramIcons();

}  // namespace rq::desktop
