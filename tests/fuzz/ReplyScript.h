#pragma once
// The fuzz input of the updater's side of the conversation: a byte of
// options, then the radio's replies, one per write the updater makes, each
// as a length byte and that many bytes (fewer when the input ends). Writes
// beyond the last reply get no answer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rq::fuzz {

using Bytes = std::vector<std::uint8_t>;

struct ReplyScript {
  // bit 0: send the replies as they stand; otherwise each is scrambled with
  //        the link key in force when its request was written, as a radio
  //        in step with the updater would
  // bits 1-7: added to the local clock's seconds, so the clock byte varies
  std::uint8_t options = 0;
  std::vector<Bytes> replies;
};

constexpr std::uint8_t kRawReplies = 0x01;
constexpr std::size_t kMaxReplyBytes = 127;

ReplyScript ParseReplyScript(const std::uint8_t* data, std::size_t size);
Bytes EncodeReplyScript(const ReplyScript& script);

}  // namespace rq::fuzz
