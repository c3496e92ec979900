#include "RemoteWindow.h"

#include <commctrl.h>

namespace rqwine {
namespace {

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes,
                      nullptr, nullptr);
  return out;
}

struct EnumState {
  DWORD processId;
  std::vector<HWND>* windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lParam) {
  auto* state = reinterpret_cast<EnumState*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == state->processId) state->windows->push_back(window);
  return TRUE;
}

}  // namespace

std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  const int length = GetWindowTextW(window, text, 1024);
  return Narrow(std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0)));
}

std::string ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return Narrow(std::wstring(name, static_cast<std::size_t>(length > 0 ? length : 0)));
}

LONG_PTR Style(HWND window) {
  return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExStyle(HWND window) {
  return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

RECT ScreenRect(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ClientScreenRect(HWND window) {
  RECT rect = {};
  GetClientRect(window, &rect);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  std::vector<HWND> windows;
  EnumState state{processId, &windows};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
  return windows;
}

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::optional<LRESULT> Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                           UINT timeoutMs) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, timeoutMs, &result) == 0) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

std::optional<ComboState> ReadCombo(HWND combo) {
  const auto count = Ask(combo, CB_GETCOUNT, 0, 0);
  const auto selected = Ask(combo, CB_GETCURSEL, 0, 0);
  if (!count || !selected || *count < 0) return std::nullopt;
  ComboState state;
  state.selected = *selected;
  for (LRESULT i = 0; i < *count; ++i) {
    const auto length = Ask(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (!length || *length < 0 || *length > 255) return std::nullopt;
    wchar_t text[256] = {};
    const auto copied =
        Ask(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    if (!copied || *copied < 0) return std::nullopt;
    state.items.push_back(Narrow(std::wstring(text, static_cast<std::size_t>(*copied))));
    const auto data = Ask(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    state.itemData.push_back(data ? *data : CB_ERR);
  }
  return state;
}

std::optional<ProgressState> ReadProgress(HWND bar, UINT timeoutMs) {
  const auto low = Ask(bar, PBM_GETRANGE, TRUE, 0, timeoutMs);
  const auto high = Ask(bar, PBM_GETRANGE, FALSE, 0, timeoutMs);
  const auto position = Ask(bar, PBM_GETPOS, 0, 0, timeoutMs);
  if (!low || !high || !position) return std::nullopt;
  return ProgressState{static_cast<int>(*low), static_cast<int>(*high),
                       static_cast<int>(*position)};
}

}  // namespace rqwine
