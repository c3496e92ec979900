// MessageLoop.h on platforms without a window system of their own: the free
// functions are the process's one MessageQueue.

#include "serial/MessageLoop.h"
#include "serial/MessageQueue.h"

namespace rq {
namespace {

MessageWindow* AsWindow(MessageTarget target) {
  return static_cast<MessageWindow*>(target);
}

}  // namespace

MessageWindow::MessageWindow() {
  TheMessageQueue().BindIfUnbound();
}

void PumpOneMessage() {
  TheMessageQueue().PumpOne();
}

void FlushMessages(std::uint32_t first, std::uint32_t last) {
  TheMessageQueue().Flush(first, last);
}

void WaitForMessage() {
  TheMessageQueue().Wait();
}

std::intptr_t SendMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  return TheMessageQueue().Send(AsWindow(target), message, wParam, lParam);
}

bool PostMessageTo(MessageTarget target, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) {
  return TheMessageQueue().Post(AsWindow(target), message, wParam, lParam);
}

void BindMessageLoopToThisThread() {
  TheMessageQueue().BindToThisThread();
}

void ResetMessageLoopForTesting() {
  TheMessageQueue().Reset();
}

}  // namespace rq
