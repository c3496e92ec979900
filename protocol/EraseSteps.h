#pragma once
// Erase commands, the command after the boot area is programmed, and the
// pause before the link is built anew.

#include "ErrorCode.h"

namespace rq {

class RunContext;

int StepEraseTriple(RunContext& context, ErrorCode* errorCode);  // 84 F4, 83 F3, 82 F2
int StepErase81F1(RunContext& context, ErrorCode* errorCode);    // 81 F1
int StepErase84F4(RunContext& context, ErrorCode* errorCode);    // 84 F4
int StepCommand93F1(RunContext& context, ErrorCode* errorCode);  // 93 F1
// 100 times: dispatch one message, busy-wait 25 ms. Never fails.
int StepSettle(RunContext& context, ErrorCode* errorCode);

}  // namespace rq
