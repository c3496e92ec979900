#include "LinkSteps.h"

#include "LinkProcedures.h"
#include "RunContext.h"
#include "serial/MessageLoop.h"

namespace rq {
namespace {

// The link procedures answer 0 for success; the steps answer 1.
int WrapLinkProcedure(int (*procedure)(CBootPort&), RunContext& context, ErrorCode* errorCode,
                      ErrorCode codeOnFailure) {
  PumpOneMessage();
  if (procedure(context.port) == 0) return 1;
  StoreErrorCode(errorCode, codeOnFailure);
  return 0;
}

}  // namespace

int StepOpenPort(RunContext& context, ErrorCode* errorCode) {
  if (context.port.SetOpen(1)) return 1;
  StoreErrorCode(errorCode, ERR_PORT_OPEN);
  return 0;
}

int StepFindBootLoader(RunContext& context, ErrorCode* errorCode) {
  return WrapLinkProcedure(FindBootLoader, context, errorCode, ERR_LINK);
}

int StepRaiseBaudRate(RunContext& context, ErrorCode* errorCode) {
  return WrapLinkProcedure(RaiseBaudRate, context, errorCode, ERR_COMM);
}

int StepConfirmLink(RunContext& context, ErrorCode* errorCode) {
  return WrapLinkProcedure(ConfirmLink, context, errorCode, ERR_COMM);
}

int StepCommand32F1(RunContext& context, ErrorCode* errorCode) {
  return WrapLinkProcedure(Command32F1, context, errorCode, ERR_COMM);
}

int StepClosePort(RunContext& context, ErrorCode* errorCode) {
  if (context.port.SetOpen(0)) return 1;
  StoreErrorCode(errorCode, ERR_PORT_CLOSE);
  return 0;
}

int StepNone(RunContext& /*context*/, ErrorCode* /*errorCode*/) {
  return 1;
}

}  // namespace rq
