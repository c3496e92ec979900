#include "WxToolkitLoop.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace rq::desktop {
namespace {

// Only a running loop may dispatch; before the window's loop starts (the
// start-up scan) there is nothing of wx's to serve.
wxEventLoopBase* RunningLoop() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  return loop != nullptr && loop->IsRunning() ? loop : nullptr;
}

// How long a wait may sleep when no loop runs: the queue is polled instead.
constexpr unsigned long kIdleWaitMs = 10;

}  // namespace

WxToolkitLoop::WxToolkitLoop() {
  TheMessageQueue().AttachToolkitLoop(this);
}

WxToolkitLoop::~WxToolkitLoop() {
  TheMessageQueue().AttachToolkitLoop(nullptr);
}

void WxToolkitLoop::DispatchOne() {
  wxEventLoopBase* loop = RunningLoop();
  if (loop != nullptr && loop->Pending()) loop->Dispatch();
}

void WxToolkitLoop::WaitAndDispatch() {
  wxEventLoopBase* loop = RunningLoop();
  if (loop == nullptr) {
    wxMilliSleep(kIdleWaitMs);
    return;
  }
  // Blocks until an event comes; Wake's idle request is one, even when it
  // was made before this call.
  loop->Dispatch();
}

void WxToolkitLoop::Wake() {
  // Safe from any thread: asks the main loop for an idle pass.
  if (wxTheApp != nullptr) wxTheApp->WakeUpIdle();
}

}  // namespace rq::desktop
