#pragma once
// Lets the update run's message layer and wx share the user-interface thread.
//
// The run executes inside the Write button's handler, as on Windows, and
// waits on the radio through PumpOneMessage and WaitForMessage. With this
// loop attached, each pump also dispatches one pending wx event, and the wait
// for the block worker sleeps in wx's own wait, so the window repaints and the
// bar moves during a run. The worker's blocking sends wake wx; between runs,
// an idle handler serves whatever reached the queue.

#include "serial/MessageQueue.h"

namespace rq::desktop {

class WxToolkitLoop final : public ToolkitLoop {
 public:
  // Attaches itself to the process's dispatcher; detaches when destroyed.
  WxToolkitLoop();
  ~WxToolkitLoop() override;
  WxToolkitLoop(const WxToolkitLoop&) = delete;
  WxToolkitLoop& operator=(const WxToolkitLoop&) = delete;

  void DispatchOne() override;
  void WaitAndDispatch() override;
  void Wake() override;
};

}  // namespace rq::desktop
