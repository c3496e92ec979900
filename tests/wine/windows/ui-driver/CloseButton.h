#pragma once
// The close button in the main window's caption. Its greyed state cannot be
// read from another process (the system menu is the program's own), so it is
// found by hit-testing and judged by the colour of its glyph.

#include <windows.h>

#include <optional>

namespace rqwine {

// The button's screen rectangle, found while the program answers messages.
std::optional<RECT> FindCloseButton(HWND dialog);

// True when the glyph is drawn in the text colour, false when it is drawn
// greyed, nothing when the pixels say neither.
std::optional<bool> CloseButtonLooksEnabled(const RECT& button);

}  // namespace rqwine
