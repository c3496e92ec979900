#pragma once

#include <windows.h>

namespace rq {

// Centres `window` over its owner when the owner is visible and not
// minimised, otherwise on the work area of the monitor it is on, and keeps
// it inside that work area.
void CenterWindow(HWND window);

}  // namespace rq
