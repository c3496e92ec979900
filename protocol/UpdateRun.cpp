#include "UpdateRun.h"

#include <cstdio>
#include <string>

#include "Messages.h"
#include "RunContext.h"
#include "StepTables.h"

namespace rq {
namespace {

constexpr int kEmptyBar = -1;

void TraceStep(RunContext& context, const char* name, int result, const ErrorCode* errorCode) {
  std::string line = std::string(name) + (result ? ": ok" : ": failed");
  if (!result && errorCode != nullptr && *errorCode != ERR_NONE) {
    char code[16];
    std::snprintf(code, sizeof code, " (0x%08X)", static_cast<unsigned>(*errorCode));
    line += code;
  }
  context.frontEnd.Trace(line);
}

template <std::size_t N>
int RunTable(const std::array<StepEntry, N>& table, RunContext& context, ErrorCode* errorCode) {
  return RunStepTable(table.data(), table.size(), context, errorCode);
}

int BlockCount(const BlockList& list) {
  return static_cast<int>(list.size());
}

void SetProgressRange(RunContext& context, int upper) {
  context.frontEnd.SetProgressRange(0, upper);
}

}  // namespace

int RunStepTable(const StepEntry* steps, std::size_t count, RunContext& context,
                 ErrorCode* errorCode) {
  for (std::size_t i = 0; i < count; ++i) {
    const int result = steps[i].step(context, errorCode);
    TraceStep(context, steps[i].name, result, errorCode);
    if (result != 1) {
      // End the link whatever state it is in; a failing close reports nothing.
      TraceStep(context, "StepEndCommand", StepEndCommand(context, nullptr), nullptr);
      TraceStep(context, "StepClosePort", StepClosePort(context, nullptr), nullptr);
      return 0;
    }
  }
  return 1;
}

int RunFirmwareSequence(RunContext& context, ErrorCode* errorCode) {
  const FirmwareImage& image = context.image;
  SetProgressRange(context, BlockCount(image.lowAreaBlocks) + BlockCount(image.mainAreaBlocks));
  return RunTable(kFirmwareSequenceSteps, context, errorCode);
}

int RunFullSequence(RunContext& context, ErrorCode* errorCode) {
  const FirmwareImage& image = context.image;
  // relocatedBootBlocks is what gets programmed; it has as many blocks as bootAreaBlocks.
  SetProgressRange(context, BlockCount(image.lowAreaBlocks) + BlockCount(image.mainAreaBlocks) +
                                BlockCount(image.bootAreaBlocks));
  return RunTable(kFullSequenceSteps, context, errorCode);
}

int RunUpdate(RunContext& context) {
  RunFrontEnd& frontEnd = context.frontEnd;
  context.progressCount = 0;
  context.errorCode = ERR_NONE;
  frontEnd.SetProgressPos(kEmptyBar);
  frontEnd.DisableRunControls();

  int result = RunTable(kPreCheckSteps, context, &context.errorCode);
  if (result == 1) {
    if (context.bootVersionMatches == 0) {
      // Refused before anything is erased; the link stays up and the port open.
      context.errorCode = ERR_BOOT_VERSION;
      result = 0;
    } else if (context.firmwareBlank == 1) {
      result = RunFullSequence(context, &context.errorCode);
    } else {
      result = RunFirmwareSequence(context, &context.errorCode);
    }
  }

  if (result == 1) {
    frontEnd.ShowMessageBox(kWritingCompletedText, kCaptionUpdater, MessageIcon::Information);
  } else {
    ShowErrorMessage(frontEnd, context.errorCode);
  }
  frontEnd.SetProgressPos(kEmptyBar);
  frontEnd.EnableRunControls();
  return result;
}

}  // namespace rq
