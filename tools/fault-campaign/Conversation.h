#pragma once
// What a clean run of each sequence looks like from the radio's side: which
// request every numbered reply answers, and the write packets. The faults are
// placed by these numbers, and a fault's effect is judged by the request it
// hit.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rq::campaign {

enum class Sequence { Firmware, Full };
const char* SequenceName(Sequence sequence);

struct ReplyInfo {
  std::string request;      // the radio's name for the request: "probe", "write", ...
  std::size_t length = 0;   // bytes in the reply
  bool secondLink = false;  // in the full sequence, after the boot loader's restart
};

struct WritePacketInfo {
  std::uint32_t address = 0;
  unsigned count = 0;
};

struct Conversation {
  std::vector<ReplyInfo> replies;  // index 0 is reply number 1
  std::vector<WritePacketInfo> writes;
};

// Reads the conversation out of a radio's report; false when the report
// does not hold one.
bool ConversationFromReport(const nlohmann::json& report, Conversation& conversation);

}  // namespace rq::campaign
