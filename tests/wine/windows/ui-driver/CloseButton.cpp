#include "CloseButton.h"

#include <algorithm>

#include "RemoteWindow.h"
#include "ScreenPixels.h"

namespace rqwine {

std::optional<RECT> FindCloseButton(HWND dialog) {
  const RECT frame = ScreenRect(dialog);
  const RECT client = ClientScreenRect(dialog);
  const auto isClose = [dialog](int x, int y) {
    const auto hit = Ask(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y), 2000);
    return hit && *hit == HTCLOSE;
  };
  // Across the caption, from the right edge inwards.
  const int middleY = (frame.top + client.top) / 2;
  RECT button = {frame.right, 0, frame.left, 0};
  for (int x = frame.right - 1; x > frame.right - 80 && x > frame.left; --x) {
    if (isClose(x, middleY)) {
      button.left = std::min<LONG>(button.left, x);
      button.right = std::max<LONG>(button.right, x + 1);
    }
  }
  if (button.right <= button.left) return std::nullopt;
  const int middleX = (button.left + button.right) / 2;
  button.top = client.top;
  button.bottom = frame.top;
  for (int y = frame.top; y < client.top; ++y) {
    if (isClose(middleX, y)) {
      button.top = std::min<LONG>(button.top, y);
      button.bottom = std::max<LONG>(button.bottom, y + 1);
    }
  }
  if (button.bottom <= button.top) return std::nullopt;
  return button;
}

std::optional<bool> CloseButtonLooksEnabled(const RECT& button) {
  // The glyph only: the button's own edge has dark shadow pixels either way.
  constexpr int kEdge = 3;
  const RECT glyph = {button.left + kEdge, button.top + kEdge, button.right - kEdge,
                      button.bottom - kEdge};
  const ColourCount colours = CountColours(CaptureScreen(glyph));
  if (colours.dark > 0) return true;
  if (colours.grey > 0) return false;
  return std::nullopt;
}

}  // namespace rqwine
