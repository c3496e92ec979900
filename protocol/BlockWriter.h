#pragma once
// Programming one block list: a worker thread sends one packet per block and
// waits for each acknowledgement, while the user-interface thread dispatches
// messages until the worker's blocking completion message arrives.

#include <cstdint>
#include <string>
#include <thread>

#include "ErrorCode.h"
#include "RunContext.h"
#include "image/FirmwareImage.h"
#include "serial/BootPort.h"
#include "serial/MessageLoop.h"

namespace rq {

enum class BlockFailure { None, CountRefused, WriteFailed, ReplyMissing, NotAcknowledged };

// What the user-interface thread hands to one worker. The worker reads the
// port, the targets and its own copy of the blocks, and writes progress,
// result and the failure details before its last act, the completion message.
struct BlockWriteJob {
  BlockWriteJob(CBootPort& port, MessageTarget progressBar, MessageTarget ownerWindow,
                std::int32_t progress, const BlockList& blocks)
      : port(port),
        progressBar(progressBar),
        ownerWindow(ownerWindow),
        progress(progress),
        blocks(blocks) {}

  CBootPort& port;
  MessageTarget progressBar;
  MessageTarget ownerWindow;
  std::int32_t progress;  // start position on entry; after the list on success
  std::int32_t result = 1;
  BlockList blocks;

  BlockFailure failure = BlockFailure::None;
  std::uint32_t failedAddress = 0;
};

// Body of the worker thread.
void BlockWriteWorker(BlockWriteJob& job);

// Runs one worker over a copy of `blocks` and waits for it; 1 when every block
// was acknowledged. A worker that cannot be started fails at once.
int WriteBlockList(RunContext& context, const BlockList& blocks);

// The step over one of the image's lists.
template <BlockList FirmwareImage::*List>
int StepWriteBlocks(RunContext& context, ErrorCode* /*errorCode*/) {
  return WriteBlockList(context, context.image.*List);
}

const char* BlockFailureText(BlockFailure failure);

// How WriteBlockList starts its worker; tests put a starter in its place that
// fails like a system out of threads. Returns the previous starter.
using BlockWorkerStarter = std::thread (*)(BlockWriteJob& job);
BlockWorkerStarter SetBlockWorkerStarterForTesting(BlockWorkerStarter starter);

}  // namespace rq
