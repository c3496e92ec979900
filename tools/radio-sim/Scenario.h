#pragma once
// Everything that makes one virtual radio differ from another: what it
// answers, at which rates, which faults it plays, and how it paces the line.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace rq::sim {

using Milliseconds = std::chrono::milliseconds;

struct Faults {
  bool silent = false;            // never answer anything
  int probeAnswerBytes = 2;       // 2 normally; 1 plays a radio that sends only one
  unsigned nakWrite = 0;          // k: refuse the k-th write packet with NAK (0: off)
  unsigned muteAfterWrite = 0;    // k: answer the k-th write packet, then nothing more
  unsigned hangUpAfterWrite = 0;  // k: answer the k-th write packet, then close the line
  unsigned slowErase = 0;         // j: answer the j-th erase pair late
  Milliseconds slowEraseDelay{3000};
  unsigned corruptReply = 0;   // j: flip every bit of one byte of the j-th reply
  unsigned corruptOffset = 0;  // which byte of that reply

  // Faults of one reply, numbered as corruptReply is (0: off).
  unsigned dropReply = 0;       // j: one byte of the j-th reply never arrives
  unsigned dropOffset = 0;      // which byte
  bool dropWholeReply = false;  // or none of its bytes
  unsigned lateReply = 0;       // j: the j-th reply leaves this late after its request
  Milliseconds lateReplyDelay{0};
  unsigned noiseBeforeReply = 0;  // j: extra bytes reach the updater just before the j-th reply
  unsigned noiseAfterReply = 0;   // j: ... or just after it
  unsigned noiseBytes = 1;        // how many; each reads as 0x00 under the link key
  unsigned nakReply = 0;          // j: the request of the j-th reply is refused, not carried out
  unsigned hangUpAfterReply = 0;  // j: the line is closed right after the j-th reply
  // k: the boot loader restarts while the k-th write packet comes in, after
  // programming its first restartAfterBytes data bytes; the rest is lost.
  unsigned restartInWrite = 0;
  unsigned restartAfterBytes = 0;
};

struct Pacing {
  bool wireTime = false;
  double programMsPerBlock = 2.0;  // flash programming time per write packet (wire time only)
  double eraseMsPerPair = 0.0;     // flash erase time per erase pair (wire time only)
  // After 0x93 0xF1 the boot loader copies itself and starts again; bytes that
  // arrive meanwhile are lost.
  Milliseconds restartTime{1000};
  // Longest wait for the rest of a request once its first byte has come.
  Milliseconds requestTimeout{1000};
};

struct Scenario {
  std::array<std::uint8_t, 10> modelCode{'Z', 'R', '6', '0', '9', '4', '3', '8', 0x00, 0x00};
  std::array<std::uint8_t, 40> infoRecord = DefaultInfoRecord();
  std::vector<std::uint32_t> answerRates{9600};
  Faults faults;
  Pacing pacing;

  // A record whose key bytes 24..35 add up to more than 255, so that only
  // the low 8 bits of the sum make the key.
  static std::array<std::uint8_t, 40> DefaultInfoRecord();
};

}  // namespace rq::sim
