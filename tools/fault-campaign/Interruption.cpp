#include "Interruption.h"

namespace rq::campaign {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

const char* InterruptionName(Interruption interruption) {
  switch (interruption) {
    case Interruption::BeforeErasing:
      return "link and version checks (nothing erased)";
    case Interruption::Erasing:
      return "erasing";
    case Interruption::LowArea:
      return "programming the low area";
    case Interruption::BootStaging:
      return "staging the new boot loader";
    case Interruption::SecondLink:
      return "boot copy, pause, second link";
    case Interruption::MainBeforeStamp:
      return "main area, before the stamp's block";
    case Interruption::InsideStampBlock:
      return "restart inside the stamp's block";
    case Interruption::MainAfterStamp:
      return "main area, stamp's block written";
    case Interruption::EndCommand:
      return "end command (all blocks written)";
  }
  return "?";
}

Interruption ClassifyInterruption(const nlohmann::json& report, std::uint32_t stampBlock,
                                  std::size_t blocks) {
  Interruption where = Interruption::BeforeErasing;
  std::size_t programmed = 0;
  std::size_t write = 0;
  const auto& writes = report.at("writes");
  for (const auto& request : report.at("requests")) {
    const std::string name = request.value("name", "");
    const std::string outcome = request.value("outcome", "");
    if (StartsWith(name, "erase")) {
      if (!StartsWith(outcome, "refused") && where == Interruption::BeforeErasing) {
        where = Interruption::Erasing;
      }
    } else if (name == "boot-copy") {
      if (StartsWith(outcome, "ok")) where = Interruption::SecondLink;
    } else if (name == "write" && write < writes.size()) {
      // Each write packet has one entry in both lists, in the same order.
      const auto& packet = writes[write++];
      const auto address = packet.at("address").get<std::uint32_t>();
      const bool done = packet.at("programmed").get<bool>();
      const bool restart = StartsWith(packet.value("outcome", ""), "restart");
      if (!done && !restart) continue;
      if (done) ++programmed;
      if (address >= 0x10000 && address < 0x14000) {
        where = Interruption::LowArea;
      } else if (address >= 0xE0000 && address < 0xF0000) {
        where = Interruption::BootStaging;
      } else if (address == stampBlock) {
        where = restart ? Interruption::InsideStampBlock : Interruption::MainAfterStamp;
      } else if (where != Interruption::MainAfterStamp) {
        where = address < stampBlock ? Interruption::MainBeforeStamp : Interruption::MainAfterStamp;
      }
      if (restart) break;
    }
  }
  if (programmed == blocks && where != Interruption::InsideStampBlock)
    return Interruption::EndCommand;
  return where;
}

}  // namespace rq::campaign
