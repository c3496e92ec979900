#include "Fault.h"

#include <iterator>

namespace rq::campaign {

const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::DroppedByte:
      return "dropped byte";
    case FaultKind::DroppedReply:
      return "dropped reply";
    case FaultKind::LateReply:
      return "late reply";
    case FaultKind::CorruptedByte:
      return "corrupted byte";
    case FaultKind::ExtraBefore:
      return "extra bytes before a reply";
    case FaultKind::ExtraAfter:
      return "extra bytes after a reply";
    case FaultKind::Nak:
      return "NAK";
    case FaultKind::HangUp:
      return "hang-up";
    case FaultKind::RestartInWrite:
      return "restart in a write packet";
  }
  return "?";
}

std::vector<std::string> Fault::SimArgs() const {
  const std::string j = std::to_string(reply);
  switch (kind) {
    case FaultKind::DroppedByte:
      return {"--drop-reply", j + ":" + std::to_string(offset)};
    case FaultKind::DroppedReply:
      return {"--drop-reply", j + ":all"};
    case FaultKind::LateReply:
      return {"--late-reply", j + ":" + std::to_string(delayMs)};
    case FaultKind::CorruptedByte:
      return {"--corrupt-reply", j + ":" + std::to_string(offset)};
    case FaultKind::ExtraBefore:
      return {"--extra-bytes-before", j + ":" + std::to_string(extraBytes)};
    case FaultKind::ExtraAfter:
      return {"--extra-bytes-after", j + ":" + std::to_string(extraBytes)};
    case FaultKind::Nak:
      return {"--nak-reply", j};
    case FaultKind::HangUp:
      return {"--hang-up-after-reply", j};
    case FaultKind::RestartInWrite:
      return {"--restart-in-write",
              std::to_string(writePacket) + ":" + std::to_string(restartBytes)};
  }
  return {};
}

std::string Fault::Describe() const {
  std::string text = FaultKindName(kind);
  switch (kind) {
    case FaultKind::DroppedByte:
    case FaultKind::CorruptedByte:
      text += " " + std::to_string(offset);
      break;
    case FaultKind::LateReply:
      text += " " + std::to_string(delayMs) + " ms";
      break;
    case FaultKind::ExtraBefore:
    case FaultKind::ExtraAfter:
      text += " (" + std::to_string(extraBytes) + ")";
      break;
    case FaultKind::RestartInWrite:
      return text + " " + std::to_string(writePacket) + " after " + std::to_string(restartBytes) +
             " bytes";
    default:
      break;
  }
  return text + " at reply " + std::to_string(reply) + " (" + target +
         (secondLink ? ", second link" : "") + ")";
}

Fault RestartFault(const Conversation& conversation, unsigned packet, unsigned bytes) {
  Fault fault;
  fault.kind = FaultKind::RestartInWrite;
  fault.writePacket = packet;
  fault.restartBytes = bytes;
  fault.target = "write";
  // The full sequence's main area is programmed on the second link.
  unsigned seen = 0;
  for (const ReplyInfo& reply : conversation.replies) {
    if (reply.request == "write" && ++seen == packet) fault.secondLink = reply.secondLink;
  }
  return fault;
}

Fault RandomFault(Random& random, const Conversation& conversation) {
  const auto kind = static_cast<FaultKind>(random.Between(0, kFaultKinds - 1));
  if (kind == FaultKind::RestartInWrite) {
    const unsigned packet = random.Between(1, static_cast<unsigned>(conversation.writes.size()));
    const unsigned count = conversation.writes[packet - 1].count;
    return RestartFault(conversation, packet, random.Between(0, count));
  }
  Fault fault;
  fault.kind = kind;
  fault.reply = random.Between(1, static_cast<unsigned>(conversation.replies.size()));
  const ReplyInfo& info = conversation.replies[fault.reply - 1];
  fault.target = info.request;
  fault.secondLink = info.secondLink;
  if (fault.reply < conversation.replies.size()) {
    fault.nextTarget = conversation.replies[fault.reply].request;
    fault.nextSecondLink = conversation.replies[fault.reply].secondLink;
  }
  const auto length = static_cast<unsigned>(info.length);
  fault.offset = random.Between(0, length > 0 ? length - 1 : 0);
  fault.delayMs = kLateDelaysMs[random.Between(0, std::size(kLateDelaysMs) - 1)];
  fault.extraBytes = random.Between(1, 3);
  return fault;
}

}  // namespace rq::campaign
