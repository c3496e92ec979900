#pragma once
// Reading the windows of another process, the program under test. Texts go
// through the wide calls: under Wine only those are carried across
// processes for every message used here.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rqwine {

std::string WindowText(HWND window);
std::string ClassName(HWND window);
LONG_PTR Style(HWND window);
LONG_PTR ExStyle(HWND window);
RECT ScreenRect(HWND window);
// The client area, in screen coordinates.
RECT ClientScreenRect(HWND window);

// Top-level windows of one process, in z-order.
std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// Child windows in z-order, which for a dialog is its template order.
std::vector<HWND> ChildrenOf(HWND parent);

// A message to a window of the program, waiting at most timeoutMs while the
// program's thread is busy (it does not dispatch during a blocking read).
std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                           UINT timeoutMs = 10000);

struct ComboState {
  std::vector<std::string> items;
  std::vector<LRESULT> itemData;
  LRESULT selected = CB_ERR;
};
std::optional<ComboState> ReadCombo(HWND combo);

struct ProgressState {
  int low = 0;
  int high = 0;
  int position = 0;
};
std::optional<ProgressState> ReadProgress(HWND bar, UINT timeoutMs = 10000);

}  // namespace rqwine
