#pragma once
// Clicks as a user makes them: the pointer moves to a spot on the screen
// and the left button goes down and up there, through the system's input
// queue, so that hit-testing, enabled state and greyed menu entries apply.

#include <windows.h>

namespace rqwine {

void ClickAt(POINT screenPoint);
// The middle of a window (a button) on the screen.
void ClickCentre(HWND window);

}  // namespace rqwine
