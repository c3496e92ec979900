#pragma once
// Update steps that open and close the port and build the link. Each wraps
// one port operation or link procedure and turns its failure into a code.

#include "ErrorCode.h"

namespace rq {

class RunContext;

int StepOpenPort(RunContext& context, ErrorCode* errorCode);        // ERR_PORT_OPEN
int StepFindBootLoader(RunContext& context, ErrorCode* errorCode);  // ERR_LINK
int StepRaiseBaudRate(RunContext& context, ErrorCode* errorCode);   // ERR_COMM
int StepConfirmLink(RunContext& context, ErrorCode* errorCode);     // ERR_COMM
int StepCommand32F1(RunContext& context, ErrorCode* errorCode);     // ERR_COMM
int StepClosePort(RunContext& context, ErrorCode* errorCode);       // ERR_PORT_CLOSE
int StepNone(RunContext& context, ErrorCode* errorCode);            // always succeeds

}  // namespace rq
