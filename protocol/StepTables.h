#pragma once
// The three step tables of an update run. The last two entries of both
// sequences are the end steps themselves.

#include <array>

#include "BlockWriter.h"
#include "EraseSteps.h"
#include "LinkSteps.h"
#include "Queries.h"
#include "UpdateStep.h"
#include "VersionSteps.h"

namespace rq {

constexpr std::array<StepEntry, 11> kPreCheckSteps = {{
    {"StepOpenPort", StepOpenPort},
    {"StepFindBootLoader", StepFindBootLoader},
    {"StepRaiseBaudRate", StepRaiseBaudRate},
    {"StepConfirmLink", StepConfirmLink},
    {"StepReadModelCode", StepReadModelCode},
    {"StepCheckModel", StepCheckModel},
    {"StepCommand32F1", StepCommand32F1},
    {"StepReadInfoAndKey", StepReadInfoAndKey},
    {"StepNone", StepNone},
    {"StepCheckBootVersion", StepCheckBootVersion},
    {"StepCheckFirmwareVersion", StepCheckFirmwareVersion},
}};

constexpr std::array<StepEntry, 6> kFirmwareSequenceSteps = {{
    {"StepEraseTriple", StepEraseTriple},
    {"StepErase81F1", StepErase81F1},
    {"StepWriteBlocks(lowAreaBlocks)", StepWriteBlocks<&FirmwareImage::lowAreaBlocks>},
    {"StepWriteBlocks(mainAreaBlocks)", StepWriteBlocks<&FirmwareImage::mainAreaBlocks>},
    {"StepEndCommand", StepEndCommand},
    {"StepClosePort", StepClosePort},
}};

// Entries 9 to 17 build the link anew after the boot loader has restarted
// from its new copy; the version checks are not repeated.
constexpr std::array<StepEntry, 21> kFullSequenceSteps = {{
    {"StepEraseTriple", StepEraseTriple},
    {"StepErase81F1", StepErase81F1},
    {"StepWriteBlocks(lowAreaBlocks)", StepWriteBlocks<&FirmwareImage::lowAreaBlocks>},
    {"StepErase84F4", StepErase84F4},
    {"StepWriteBlocks(relocatedBootBlocks)", StepWriteBlocks<&FirmwareImage::relocatedBootBlocks>},
    {"StepCommand93F1", StepCommand93F1},
    {"StepSettle", StepSettle},
    {"StepSettle", StepSettle},
    {"StepOpenPort", StepOpenPort},
    {"StepFindBootLoader", StepFindBootLoader},
    {"StepRaiseBaudRate", StepRaiseBaudRate},
    {"StepConfirmLink", StepConfirmLink},
    {"StepReadModelCode", StepReadModelCode},
    {"StepCheckModel", StepCheckModel},
    {"StepCommand32F1", StepCommand32F1},
    {"StepReadInfoAndKey", StepReadInfoAndKey},
    {"StepNone", StepNone},
    {"StepEraseTriple", StepEraseTriple},
    {"StepWriteBlocks(mainAreaBlocks)", StepWriteBlocks<&FirmwareImage::mainAreaBlocks>},
    {"StepEndCommand", StepEndCommand},
    {"StepClosePort", StepClosePort},
}};

}  // namespace rq
