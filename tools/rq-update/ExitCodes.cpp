#include "ExitCodes.h"

namespace rq::updatetool {

int ExitCodeForRun(int runResult, ErrorCode code) {
  if (runResult == 1) return kExitOk;
  const int lowByte = static_cast<int>(code & 0xFFu);
  return lowByte != 0 ? lowByte : kExitFailedWithoutCode;
}

}  // namespace rq::updatetool
