#include "Conversation.h"

namespace rq::campaign {

const char* SequenceName(Sequence sequence) {
  return sequence == Sequence::Full ? "full" : "firmware";
}

bool ConversationFromReport(const nlohmann::json& report, Conversation& conversation) {
  if (!report.is_object() || !report.contains("requests") || !report.contains("writes")) {
    return false;
  }
  conversation = {};
  bool afterRestart = false;
  for (const auto& request : report.at("requests")) {
    const std::string name = request.value("name", "");
    if (request.contains("reply_number")) {
      const auto number = request.at("reply_number").get<std::size_t>();
      if (number != conversation.replies.size() + 1) return false;  // numbered in order
      const std::string reply = request.value("reply", "");
      ReplyInfo info;
      info.request = name;
      info.length = (reply.size() + 1) / 3;  // "06 00"
      info.secondLink = afterRestart;
      conversation.replies.push_back(info);
    }
    if (name == "boot-copy") afterRestart = true;
  }
  for (const auto& write : report.at("writes")) {
    conversation.writes.push_back(
        {write.at("address").get<std::uint32_t>(), write.at("count").get<unsigned>()});
  }
  return !conversation.replies.empty();
}

}  // namespace rq::campaign
