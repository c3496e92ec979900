#include "CenterWindow.h"

#include <algorithm>

namespace rq {
namespace {

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

}  // namespace

void CenterWindow(HWND window) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return;

  MONITORINFO monitor;
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT work = monitor.rcWork;

  RECT around = work;
  const HWND owner = GetWindow(window, GW_OWNER);
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);

  int x = around.left + (Width(around) - Width(frame)) / 2;
  int y = around.top + (Height(around) - Height(frame)) / 2;
  x = std::max<int>(work.left, std::min<int>(x, work.right - Width(frame)));
  y = std::max<int>(work.top, std::min<int>(y, work.bottom - Height(frame)));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace rq
