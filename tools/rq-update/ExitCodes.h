#pragma once
// Exit codes of rq-update. A failed run exits with the low byte of the code
// the run left in its slot, so scripts can tell the reasons apart.

#include "ErrorCode.h"

namespace rq::updatetool {

constexpr int kExitOk = 0;
constexpr int kExitFailedWithoutCode = 3;  // a step failed without a code: the general message
constexpr int kExitUsage = 64;             // bad command line
constexpr int kExitImageRefused = 65;      // the image failed the start-up check
constexpr int kExitNoInput = 66;           // the image file cannot be read
constexpr int kExitInternal = 70;          // an unexpected error inside the program

// 0 for a run that succeeded; else the low byte of `code` (1 port not
// opened, 5 no boot loader, 6 wrong model, 7 communication, 9 old firmware,
// 16 version format, 17 boot loader version), or 3 when there is none.
int ExitCodeForRun(int runResult, ErrorCode code);

}  // namespace rq::updatetool
