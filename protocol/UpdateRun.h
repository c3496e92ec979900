#pragma once
// One update run: the pre-check, the choice between the two sequences, and
// the one message at the end. Written once for every front end.

#include <cstddef>

#include "ErrorCode.h"
#include "UpdateStep.h"

namespace rq {

class RunContext;

// Runs `steps` in order until the first that fails; after a failure it runs
// the end steps (end command, close port) with no slot and returns 0.
int RunStepTable(const StepEntry* steps, std::size_t count, RunContext& context,
                 ErrorCode* errorCode);

// Radio with working firmware: erase, low area, main area, end.
int RunFirmwareSequence(RunContext& context, ErrorCode* errorCode);
// Radio with blank firmware: also the boot area 0x10000 below its home, then
// a pause and a new link before the main area.
int RunFullSequence(RunContext& context, ErrorCode* errorCode);

// What pressing Write does: clears the slot and the bar, disables the run
// controls, runs the pre-check and one sequence, shows the one message box,
// then empties the bar and enables the controls again. Returns 1 when the
// radio was fully programmed; the reason for a failure is in
// context.errorCode (0 when no step gave one).
int RunUpdate(RunContext& context);

}  // namespace rq
