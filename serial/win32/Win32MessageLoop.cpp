// MessageLoop.h on Windows: the calling thread's own Win32 message queue.

#include <windows.h>

#include "serial/MessageLoop.h"

namespace rq {

// Windows programs hand their HWNDs around as targets; MessageWindow objects
// are not used here, and each thread has its own queue already.
MessageWindow::MessageWindow() = default;
void BindMessageLoopToThisThread() {}
void ResetMessageLoopForTesting() {}

void PumpOneMessage() {
  MSG msg;
  // System keystrokes and a quit request that come in while the radio is
  // being talked to would close or disturb the dialog: drop one of each.
  PeekMessageA(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
  PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void FlushMessages(std::uint32_t first, std::uint32_t last) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, first, last, PM_REMOVE)) {
  }
}

void WaitForMessage() {
  // Unlike WaitMessage, this also returns when messages that an earlier peek
  // has already seen are still queued, so a waiting thread never sleeps on
  // work it has not dispatched yet. A message sent from another thread wakes
  // it too; the next PumpOneMessage delivers it.
  MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::intptr_t SendMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  return SendMessageA(static_cast<HWND>(target), message, wParam, lParam);
}

bool PostMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) {
  return PostMessageA(static_cast<HWND>(target), message, wParam, lParam) != 0;
}

}  // namespace rq
