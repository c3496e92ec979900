#include "MessageBoxView.h"

#include "RemoteWindow.h"
#include "ScreenPixels.h"

namespace rqwine {
namespace {

// The icon is judged by its colours, as its handle means nothing in another
// process. A box that has just come up may not be painted yet: look again
// for a little while.
IconColour JudgeIcon(HWND icon) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    const ColourCount colours = CountColours(CaptureScreen(ScreenRect(icon)));
    if (colours.red > 20 && colours.red > 2 * colours.blue) return IconColour::Red;
    if (colours.blue > 20 && colours.blue > 2 * colours.red) return IconColour::Blue;
    Sleep(50);
  }
  return IconColour::Unknown;
}

}  // namespace

MessageBoxView ReadMessageBox(HWND box) {
  MessageBoxView view;
  view.box = box;
  view.caption = WindowText(box);
  for (HWND child : ChildrenOf(box)) {
    const std::string kind = ClassName(child);
    if (kind == "Button" && IsWindowVisible(child)) {
      ++view.buttonCount;
      if (GetDlgCtrlID(child) == IDOK) view.okButton = child;
    } else if (kind == "Static" && IsWindowVisible(child)) {
      const std::string text = WindowText(child);
      if (!text.empty()) {
        view.text = text;
      } else {
        view.icon = JudgeIcon(child);
      }
    }
  }
  return view;
}

const char* IconColourName(IconColour colour) {
  switch (colour) {
    case IconColour::Red:
      return "red (error)";
    case IconColour::Blue:
      return "blue (information)";
    case IconColour::Unknown:
      break;
  }
  return "unknown";
}

}  // namespace rqwine
