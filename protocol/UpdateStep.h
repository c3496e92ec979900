#pragma once
// One step of an update run: takes the run context and the run's error-code
// slot (may be null), returns 1 on success and 0 on failure. A failing step
// may store a code; a succeeding one never touches the slot.

#include "ErrorCode.h"

namespace rq {

class RunContext;

using UpdateStep = int (*)(RunContext& context, ErrorCode* errorCode);

// A step with the name the trace shows for it.
struct StepEntry {
  const char* name;
  UpdateStep step;
};

}  // namespace rq
