#pragma once
// A message box of the program as the user sees it: caption, text, the
// colour of its icon, and its OK button.

#include <windows.h>

#include <string>

namespace rqwine {

enum class IconColour { Unknown, Red, Blue };

struct MessageBoxView {
  HWND box = nullptr;
  std::string caption;
  std::string text;
  HWND okButton = nullptr;
  int buttonCount = 0;
  IconColour icon = IconColour::Unknown;
};

MessageBoxView ReadMessageBox(HWND box);
const char* IconColourName(IconColour colour);

}  // namespace rqwine
