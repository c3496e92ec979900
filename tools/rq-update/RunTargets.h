#pragma once
// Where the block-programming worker's blocking messages go in rq-update.
// On Linux the run context's own portable receivers take them. On Windows
// SendMessage needs real windows, so two message-only windows stand in for
// the dialog's progress bar and the dialog itself.

#include "RunContext.h"

namespace rq::updatetool {

class RunTargets {
 public:
  explicit RunTargets(RunContext& context);
  ~RunTargets();
  RunTargets(const RunTargets&) = delete;
  RunTargets& operator=(const RunTargets&) = delete;

  bool Ready() const { return ready_; }

 private:
  bool ready_ = true;
  void* progressWindow_ = nullptr;
  void* ownerWindow_ = nullptr;
};

}  // namespace rq::updatetool
