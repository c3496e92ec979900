#pragma once
// The main dialog as its template must define it: size, font, styles, and
// every control in tab order with its place and initial state.

#include <windows.h>

#include <commctrl.h>

#include <cstddef>

namespace rqwine {

inline constexpr char kMainCaption[] = "Updater for the RQ-5810/RQ-6810         Ver. 2.35.00";
inline constexpr int kDialogTemplateId = 102;
inline constexpr int kDialogWidthDlu = 322;
inline constexpr int kDialogHeightDlu = 102;
inline constexpr int kDialogFontPoints = 9;
inline constexpr wchar_t kDialogFont[] = L"Arial Black";
inline constexpr DWORD kDialogStyle =
    DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
inline constexpr int kLabelId = -1;  // the labels

struct ExpectedControl {
  int id;
  const char* className;
  const char* text;
  int x, y, width, height;  // dialog units
  bool visible;             // initial state in the template
  bool enabled;
  DWORD styleBits;  // must all be set in the template
  DWORD typeMask;   // with typeValue: the control's kind, when nonzero
  DWORD typeValue;
};

inline constexpr ExpectedControl kExpectedControls[] = {
    {IDOK, "Button", "OK", 260, 7, 50, 14, false, false, 0, BS_TYPEMASK, BS_PUSHBUTTON},
    {IDCANCEL, "Button", "&Exit", 258, 67, 50, 14, true, true, 0, BS_TYPEMASK, BS_DEFPUSHBUTTON},
    {1000, "Edit", "", 190, 72, 12, 15, false, true, WS_BORDER | ES_AUTOHSCROLL, 0, 0},
    {1001, "Button", "Open", 147, 70, 35, 14, false, true, 0, BS_TYPEMASK, BS_PUSHBUTTON},
    {1002, "msctls_progress32", "", 13, 43, 295, 14, true, true, WS_BORDER | PBS_SMOOTH, 0, 0},
    {1003, "Button", "&Write", 195, 67, 55, 14, true, true, 0, BS_TYPEMASK, BS_PUSHBUTTON},
    {kLabelId, "Static", "Com Port:", 15, 70, 45, 11, true, true, 0, SS_TYPEMASK, SS_LEFT},
    {1007, "ComboBox", "", 65, 68, 60, 63, true, true, WS_VSCROLL, 0x3, CBS_DROPDOWNLIST},
    {1008, "Button", "Write", 260, 74, 55, 14, false, true, 0, BS_TYPEMASK, BS_PUSHBUTTON},
    {kLabelId, "Static", "Progress", 15, 32, 80, 8, false, true, 0, SS_TYPEMASK, SS_LEFT},
    {1011, "Static", "Applicable for below models", 85, 7, 151, 31, false, false, 0, SS_TYPEMASK,
     SS_CENTER},
};
inline constexpr std::size_t kExpectedControlCount =
    sizeof kExpectedControls / sizeof kExpectedControls[0];

}  // namespace rqwine
