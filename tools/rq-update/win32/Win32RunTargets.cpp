// Two message-only windows for a console program: one plays the progress bar
// (PBM_SETPOS, PBM_SETRANGE32 to the front end), the other the dialog
// (WM_USER+1 sets blockJobDone). Both run on the thread that created them,
// which is the thread that runs the update and pumps its messages.

#include <windows.h>

#include "../RunTargets.h"

namespace rq::updatetool {
namespace {

constexpr char kClassName[] = "RqUpdateRunTarget";

LRESULT CALLBACK RunTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* receiver = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (receiver != nullptr && message >= WM_USER) {
    return receiver->OnMessage(message, wParam, lParam);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterRunTargetClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = RunTargetProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND MakeTarget(MessageWindow* receiver) {
  HWND window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr) {
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(receiver));
  }
  return window;
}

}  // namespace

RunTargets::RunTargets(RunContext& context) {
  // The context's targets are its portable receivers until now.
  auto* progress = static_cast<MessageWindow*>(context.progressTarget);
  auto* owner = static_cast<MessageWindow*>(context.ownerTarget);
  if (!RegisterRunTargetClass()) {
    ready_ = false;
    return;
  }
  HWND progressWindow = MakeTarget(progress);
  HWND ownerWindow = MakeTarget(owner);
  progressWindow_ = progressWindow;
  ownerWindow_ = ownerWindow;
  ready_ = progressWindow != nullptr && ownerWindow != nullptr;
  if (ready_) {
    context.progressTarget = progressWindow;
    context.ownerTarget = ownerWindow;
  }
}

RunTargets::~RunTargets() {
  if (progressWindow_ != nullptr) DestroyWindow(static_cast<HWND>(progressWindow_));
  if (ownerWindow_ != nullptr) DestroyWindow(static_cast<HWND>(ownerWindow_));
}

}  // namespace rq::updatetool
