// Fuzz target of the updater's side of the conversation: a scripted stream
// of radio replies (ReplyScript.h) through a fake line into a whole update
// run of the real steps, on a hand-driven clock. Besides crashes, leaks,
// undefined behaviour and hangs, it aborts when the run breaks a rule that
// must hold whatever the radio says:
//   - one message box, the completion text exactly when the run succeeded;
//   - success only when every erase pair and every block of the sequence the
//     radio's replies chose went out, in order, and each was acknowledged;
//   - after a failed step, nothing but the end command; after the last
//     block, the end command and nothing more;
//   - the port closed at the end (open only after refusing the boot loader);
//   - the run ends within a bound of the hand-driven clock; progress stays
//     within its range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ConversationHarness.h"
#include "FuzzCheck.h"
#include "SrecText.h"

namespace {

using namespace rq;
using namespace rq::fuzz;

constexpr std::uint32_t kBootVersionRefused = 0xFFFF0011;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kEnd = 0x45;
// Two hunts at their longest, the pause, and one time-out of every other
// kind stay far below this.
constexpr std::uint32_t kLongestRunMs = 120000;

const std::uint32_t kKnownCodes[] = {0,          0xFFFF0001, 0xFFFF0002, 0xFFFF0005, 0xFFFF0006,
                                     0xFFFF0007, 0xFFFF0009, 0xFFFF0010, 0xFFFF0011};

Bytes Plain(const WireWrite& w) {
  Bytes plain = w.bytes;
  for (std::uint8_t& b : plain) b ^= w.key;
  return plain;
}

Bytes PlainReply(const WireWrite& w) {
  Bytes plain = w.reply;
  for (std::uint8_t& b : plain) b ^= w.key;
  return plain;
}

Bytes PacketFor(const WriteBlock& block) {
  Bytes packet = {0x71, static_cast<std::uint8_t>(block.address >> 16),
                  static_cast<std::uint8_t>(block.address >> 8),
                  static_cast<std::uint8_t>(block.address), static_cast<std::uint8_t>(block.count)};
  std::uint8_t sum = 0;
  for (std::int32_t i = 0; i < block.count; ++i) {
    const auto at = static_cast<std::size_t>(2 * i);
    const auto byte = static_cast<std::uint8_t>(DigitValue(block.hexText[at]) * 16 +
                                                DigitValue(block.hexText[at + 1]));
    packet.push_back(byte);
    sum = static_cast<std::uint8_t>(sum + byte);
  }
  packet.push_back(sum);
  return packet;
}

// The erase pairs, boot copy, write packets and end command a successful run
// of the sequence sends, in order.
std::vector<Bytes> ExpectedProgramming(bool full) {
  const FirmwareImage& image = ConversationImage();
  std::vector<Bytes> expected = {{0x84, 0xF4}, {0x83, 0xF3}, {0x82, 0xF2}, {0x81, 0xF1}};
  for (const WriteBlock& b : image.lowAreaBlocks) expected.push_back(PacketFor(b));
  if (full) {
    expected.push_back({0x84, 0xF4});
    for (const WriteBlock& b : image.relocatedBootBlocks) expected.push_back(PacketFor(b));
    expected.push_back({0x93, 0xF1});
    expected.insert(expected.end(), {{0x84, 0xF4}, {0x83, 0xF3}, {0x82, 0xF2}});
  }
  for (const WriteBlock& b : image.mainAreaBlocks) expected.push_back(PacketFor(b));
  expected.push_back({kEnd});
  return expected;
}

bool IsProgramming(const Bytes& plain) {
  if (plain.empty()) return false;
  if (plain[0] == 0x71) return true;
  if (plain.size() == 1) return plain[0] == kEnd;
  if (plain.size() != 2) return false;
  const bool erase = plain[0] >= 0x81 && plain[0] <= 0x84 && plain[1] == plain[0] + 0x70;
  return erase || (plain[0] == 0x93 && plain[1] == 0xF1);
}

void CheckSuccess(const RunRecord& r) {
  // Every command that changes the flash, with its acknowledgement.
  std::vector<Bytes> programming;
  for (std::size_t i = 0; i < r.writes.size(); ++i) {
    const Bytes plain = Plain(r.writes[i]);
    // The clock byte travels unscrambled right after the 0x03 request.
    const bool clockByte = i > 0 && Plain(r.writes[i - 1]) == Bytes{0x03};
    if (clockByte || !IsProgramming(plain)) continue;
    programming.push_back(plain);
    const Bytes reply = PlainReply(r.writes[i]);
    RQ_FUZZ_CHECK(!reply.empty() && reply[0] == kAck,
                  "a successful run took a command (0x%02X) that was not acknowledged", plain[0]);
  }
  const std::vector<Bytes> expected = ExpectedProgramming(r.firmwareBlank == 1);
  RQ_FUZZ_CHECK(programming == expected,
                "a successful run sent %zu erase, write and end commands, the %s sequence has %zu",
                programming.size(), r.firmwareBlank == 1 ? "full" : "firmware", expected.size());
  RQ_FUZZ_CHECK(r.errorCode == 0, "a successful run left the code 0x%08X", r.errorCode);
}

// Writes made after the trace line `index`.
std::size_t WritesAfter(const RunRecord& r, std::size_t index) {
  return r.writes.size() - r.writesBefore[index];
}

void CheckEnding(const RunRecord& r) {
  if (r.errorCode == kBootVersionRefused && r.result == 0) {
    RQ_FUZZ_CHECK(r.portOpen, "the boot loader refusal closed the port");
    return;
  }
  RQ_FUZZ_CHECK(!r.portOpen, "the port is still open after the run (code 0x%08X)", r.errorCode);
  // From the first failed step on (or after the last block), only the end
  // command goes out.
  std::size_t from = r.steps.size();
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    const std::string& line = r.steps[i];
    const bool failed = line.rfind("Step", 0) == 0 && line.find(": failed") != std::string::npos;
    const bool lastBlock = line == "StepWriteBlocks(mainAreaBlocks): ok";
    if ((failed && r.result == 0) || (lastBlock && r.result == 1)) {
      from = i;
      break;
    }
  }
  RQ_FUZZ_CHECK(from < r.steps.size(), "the run's trace shows no failed step and no last block");
  const std::size_t after = WritesAfter(r, from);
  RQ_FUZZ_CHECK(after == 1, "%zu writes after \"%s\", where only the end command belongs", after,
                r.steps[from].c_str());
  const WireWrite& end = r.writes.back();
  RQ_FUZZ_CHECK(Plain(end) == Bytes{kEnd}, "the last write is not the end command under the key");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ReplyScript script = ParseReplyScript(data, size);
  const RunRecord r = RunConversation(script);

  RQ_FUZZ_CHECK(r.elapsedMs < kLongestRunMs, "the run took %u ms of the hand-driven clock",
                r.elapsedMs);
  RQ_FUZZ_CHECK(r.boxes == 1, "%d message boxes", r.boxes);
  const bool completed = r.boxText.rfind("Writing completed.", 0) == 0;
  RQ_FUZZ_CHECK(completed == (r.result == 1), "result %d with the message \"%s\"", r.result,
                r.boxText.c_str());
  bool known = false;
  for (std::uint32_t code : kKnownCodes) known = known || code == r.errorCode;
  RQ_FUZZ_CHECK(known, "unknown error code 0x%08X", r.errorCode);
  for (int position : r.positions) {
    RQ_FUZZ_CHECK(position >= -1 && position <= std::max(r.rangeUpper, 0),
                  "progress position %d outside 0 to %d", position, r.rangeUpper);
  }
  if (r.result == 1) CheckSuccess(r);
  CheckEnding(r);
  return 0;
}
