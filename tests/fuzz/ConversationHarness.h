#pragma once
// One update run of the updater's real steps over a fake line, with a
// hand-driven clock: the radio's side is a list of replies, one per write.
// Used by the protocol fuzz target and by the program that makes its seeds.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ReplyScript.h"
#include "image/FirmwareImage.h"

namespace rq::fuzz {

// The small image of the conversation target, after the start-up check.
const FirmwareImage& ConversationImage();

struct WireWrite {
  Bytes bytes;           // as written (scrambled)
  std::uint8_t key = 0;  // the updater's link key at the time
  Bytes reply;           // what the radio sent back, as sent
};

struct RunRecord {
  int result = 0;
  std::uint32_t errorCode = 0;
  bool portOpen = false;
  int firmwareBlank = 0;
  int bootVersionMatches = 0;
  std::vector<WireWrite> writes;
  std::vector<std::string> steps;         // the run's trace lines
  std::vector<std::size_t> writesBefore;  // writes made before each trace line
  std::vector<int> positions;             // progress positions set
  int rangeUpper = -1;
  int boxes = 0;
  std::string boxText;
  std::uint32_t elapsedMs = 0;  // on the hand-driven clock
};

// Runs RunUpdate once. `radio`, when given, answers each write instead of
// the script (and gets the settings text); the replies it sends are still
// recorded, so a seed can be made from a fake radio's conversation.
using Radio = std::function<Bytes(const Bytes& written, const std::string& settings)>;
RunRecord RunConversation(const ReplyScript& script, const Radio& radio = {});

}  // namespace rq::fuzz
