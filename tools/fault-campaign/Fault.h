#pragma once
// One fault of the campaign: what goes wrong, where in the conversation, and
// the options that make the virtual radio play it.

#include <cstdint>
#include <string>
#include <vector>

#include "Conversation.h"
#include "Random.h"

namespace rq::campaign {

enum class FaultKind {
  DroppedByte,     // one byte of a reply never arrives
  DroppedReply,    // none of it does
  LateReply,       // the reply comes late: within or beyond the updater's time-outs
  CorruptedByte,   // one byte of a reply arrives with every bit flipped
  ExtraBefore,     // line noise just before a reply
  ExtraAfter,      // line noise just after a reply
  Nak,             // the radio refuses the request (and does not carry it out)
  HangUp,          // the cable is pulled right after a reply
  RestartInWrite,  // the radio restarts while a write packet comes in
};
constexpr int kFaultKinds = 9;
const char* FaultKindName(FaultKind kind);

struct Fault {
  FaultKind kind = FaultKind::DroppedByte;
  unsigned reply = 0;         // the reply number it hits (restart: 0)
  unsigned offset = 0;        // byte of the reply (dropped, corrupted)
  unsigned delayMs = 0;       // late reply
  unsigned extraBytes = 0;    // extra bytes
  unsigned writePacket = 0;   // restart: the k-th write packet
  unsigned restartBytes = 0;  // restart: data bytes programmed before it

  std::string target;  // the request it hits, as the radio names it
  bool secondLink = false;
  // The request after it in the clean conversation: after a hang-up it is
  // the next exchange that fails.
  std::string nextTarget;
  bool nextSecondLink = false;

  std::vector<std::string> SimArgs() const;
  std::string Describe() const;
};

// Delays of a late reply: within every time-out of the updater, beyond the
// 1000 ms ones but within the 2500 ms ones, and beyond all. Each lies at
// least 400 ms from any time-out, so the outcome does not depend on how busy
// the machine is.
constexpr unsigned kLateDelaysMs[] = {200, 1800, 3200};

// A random fault of a random kind at a random reply (or write packet) of
// `conversation`.
Fault RandomFault(Random& random, const Conversation& conversation);

// A restart in write packet `packet` (1-based) after `bytes` data bytes.
Fault RestartFault(const Conversation& conversation, unsigned packet, unsigned bytes);

}  // namespace rq::campaign
