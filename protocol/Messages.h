#pragma once
// The texts the user sees at the end of an update run, and the one table that
// maps an ErrorCode to its message.

#include "ErrorCode.h"

namespace rq {

class RunFrontEnd;

constexpr const char kCaptionError[] = "Error";
constexpr const char kCaptionUpdater[] = "Updater for the RQ-5810/RQ-6810";

// The two words and the full stop, then 18 blanks: 36 characters in all.
constexpr const char kWritingCompletedText[] = "Writing completed.                  ";

constexpr const char kGeneralMessage[] =
    "Ensure that all connections between the transceiver and the PC as well as the COM port "
    "settings are in place.\nPlease try again.";

// The message for `code`: an exact match in the table, otherwise the general
// message (0 included).
const char* MessageForCode(ErrorCode code);

// The error box for `code`: its message, caption "Error", error icon.
void ShowErrorMessage(RunFrontEnd& frontEnd, ErrorCode code);

}  // namespace rq
