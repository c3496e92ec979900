#pragma once
// The program's message boxes: text, caption, an error or information icon
// and an OK button. wx draws them itself: GTK's own boxes leave the icon out,
// and the icon tells a failed run from a good one at a glance. The box is
// made wide enough for its caption.

#include <string>

#include "protocol/RunFrontEnd.h"

class wxWindow;

namespace rq::desktop {

// Returns when the user has closed the box.
void ShowUpdaterMessageBox(wxWindow* owner, const std::string& text, const std::string& caption,
                           MessageIcon icon);

}  // namespace rq::desktop
