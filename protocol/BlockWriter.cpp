#include "BlockWriter.h"

#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>

#include "SavedReadTimeout.h"
#include "Timing.h"
#include "WireBytes.h"
#include "WritePacket.h"

namespace rq {
namespace {

void SendProgress(const BlockWriteJob& job, std::int32_t position) {
  SendMessageTo(job.progressBar, kMsgProgressSetPos, static_cast<std::uintptr_t>(position), 0);
}

// Sends one block and waits for its acknowledgement.
BlockFailure ProgramBlock(CBootPort& port, const WriteBlock& block) {
  WritePacket packet;
  if (!BuildWritePacket(block, packet)) return BlockFailure::CountRefused;
  if (!port.WriteScrambled(packet.bytes.data(), packet.length)) return BlockFailure::WriteFailed;
  std::array<std::uint8_t, kCommandReplyBytes> reply{};
  if (!port.ReadScrambled(reply.data(), kCommandReplyBytes)) return BlockFailure::ReplyMissing;
  return reply[0] == kAck ? BlockFailure::None : BlockFailure::NotAcknowledged;
}

// Returns the failure, or None when the whole list was acknowledged. The bar
// stands at start + k - 1 after the k-th acknowledged block.
BlockFailure ProgramList(BlockWriteJob& job) {
  SavedReadTimeout restoreTimeout(job.port);
  job.port.SetReadTimeout(Ms(kLongReplyTimeout));
  std::int32_t position = job.progress;
  for (const WriteBlock& block : job.blocks) {
    if (block.count == 0) continue;  // nothing to program; still counts in the end position
    const BlockFailure failure = ProgramBlock(job.port, block);
    if (failure != BlockFailure::None) {
      job.failedAddress = block.address;
      return failure;
    }
    SendProgress(job, position);
    ++position;
  }
  return BlockFailure::None;
}

std::thread StartWorkerThread(BlockWriteJob& job) {
  return std::thread(BlockWriteWorker, std::ref(job));
}

BlockWorkerStarter workerStarter = StartWorkerThread;

}  // namespace

BlockWorkerStarter SetBlockWorkerStarterForTesting(BlockWorkerStarter starter) {
  const BlockWorkerStarter previous = workerStarter;
  workerStarter = starter != nullptr ? starter : StartWorkerThread;
  return previous;
}

void BlockWriteWorker(BlockWriteJob& job) {
  const std::int32_t start = job.progress;
  const BlockFailure failure = ProgramList(job);  // the read time-out is back when it returns
  if (failure == BlockFailure::None) {
    const auto end =
        static_cast<std::int32_t>(start + static_cast<std::int32_t>(job.blocks.size()));
    SendProgress(job, end);
    job.progress = end;
    job.result = 1;
  } else {
    job.failure = failure;
    job.result = 0;
  }
  // Last act: after this send the user-interface thread owns the job again.
  SendMessageTo(job.ownerWindow, kMsgBlockJobDone, 0, 0);
}

int WriteBlockList(RunContext& context, const BlockList& blocks) {
  context.blockJobDone = 0;
  std::unique_ptr<BlockWriteJob> job;
  std::thread worker;
  try {
    job = std::make_unique<BlockWriteJob>(context.port, context.progressTarget, context.ownerTarget,
                                          context.progressCount, blocks);
    worker = workerStarter(*job);
  } catch (const std::bad_alloc&) {
    context.frontEnd.Trace("block job: out of memory for the job");
    return 0;
  } catch (const std::system_error& error) {
    context.frontEnd.Trace(std::string("block job: worker thread not started: ") + error.what());
    return 0;
  }

  // The worker's progress and completion messages are blocking sends that
  // only this dispatch lets through; sleep between them instead of spinning.
  while (context.blockJobDone != 1) {
    WaitForMessage();
    PumpOneMessage();
  }
  worker.join();  // it does nothing after the completion message but end

  context.progressCount = job->progress;
  if (job->result != 1) {
    char line[96];
    std::snprintf(line, sizeof line, "block job: block at 0x%06X: %s",
                  static_cast<unsigned>(job->failedAddress), BlockFailureText(job->failure));
    context.frontEnd.Trace(line);
  }
  return job->result;
}

const char* BlockFailureText(BlockFailure failure) {
  switch (failure) {
    case BlockFailure::None:
      return "acknowledged";
    case BlockFailure::CountRefused:
      return "byte count does not fit a write packet";
    case BlockFailure::WriteFailed:
      return "packet could not be written";
    case BlockFailure::ReplyMissing:
      return "no complete reply within the time-out";
    case BlockFailure::NotAcknowledged:
      return "not acknowledged";
  }
  return "unknown";
}

}  // namespace rq
