#include "ReplyScript.h"

#include <algorithm>

namespace rq::fuzz {

ReplyScript ParseReplyScript(const std::uint8_t* data, std::size_t size) {
  ReplyScript script;
  if (size == 0) return script;
  script.options = data[0];
  std::size_t at = 1;
  while (at < size) {
    const std::size_t length = std::min<std::size_t>(data[at] & 0x7F, size - at - 1);
    ++at;
    script.replies.emplace_back(data + at, data + at + length);
    at += length;
  }
  return script;
}

Bytes EncodeReplyScript(const ReplyScript& script) {
  Bytes bytes{script.options};
  for (const Bytes& reply : script.replies) {
    const std::size_t length = std::min(reply.size(), kMaxReplyBytes);
    bytes.push_back(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), reply.begin(), reply.begin() + static_cast<long>(length));
  }
  return bytes;
}

}  // namespace rq::fuzz
