#include "MouseInput.h"

#include "RemoteWindow.h"

namespace rqwine {
namespace {

// Every event carries its own absolute position: under Wine a pointer move
// from an earlier warp can arrive late and would otherwise move the click.
INPUT MouseEvent(POINT at, DWORD buttonFlag) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((at.x * 65536.0 + 32768.0) / width);
  input.mi.dy = static_cast<LONG>((at.y * 65536.0 + 32768.0) / height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlag;
  return input;
}

void SendMouse(POINT at, DWORD buttonFlag) {
  INPUT input = MouseEvent(at, buttonFlag);
  SendInput(1, &input, sizeof input);
}

// Waits until the pointer stands on `at` (bounded).
void SettlePointer(POINT at) {
  for (int i = 0; i < 40; ++i) {
    SendMouse(at, 0);
    Sleep(25);
    POINT now = {};
    if (GetCursorPos(&now) && now.x == at.x && now.y == at.y) return;
  }
}

}  // namespace

void ClickAt(POINT screenPoint) {
  SettlePointer(screenPoint);
  SendMouse(screenPoint, MOUSEEVENTF_LEFTDOWN);
  Sleep(60);
  SendMouse(screenPoint, MOUSEEVENTF_LEFTUP);
  Sleep(60);
}

void ClickCentre(HWND window) {
  const RECT rect = ScreenRect(window);
  ClickAt(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

}  // namespace rqwine
