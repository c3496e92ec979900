#include "Judgement.h"

#include <cstdint>
#include <sstream>

namespace rq::campaign {
namespace {

constexpr char kCompleted[] = "Writing completed.";
constexpr char kGeneral[] =
    "Error: Ensure that all connections between the transceiver and the PC as well as the COM "
    "port settings are in place.\nPlease try again.";
constexpr char kModel[] = "Error: Check Model Name and Market Code.";
constexpr char kOldFirmware[] =
    "Error: This updater must be used for Firmware version 2.32.00 or later.\nFor firmware below "
    "version 2.32.00, please change MCU to M407KQHWZRXTN.";
constexpr char kVersionFormat[] = "Error: Wrong Version Format.";
constexpr char kBootVersion[] = "Error: This updater must be used for Boot version 1.04.00 only.";
constexpr char kPortOpen[] = "Error: The COM port cannot be opened.";

constexpr std::uint8_t kEndCommand = 0x45;
const std::vector<std::uint8_t> kProbe = {'Q', 'P', 'R', 'M', 'X', ' ', ' '};
constexpr std::size_t kInfoRecordBytes = 40;

// rq-update's exit codes and the message each stands for.
Message MessageOfExitCode(int code) {
  switch (code) {
    case 0:
      return Message::Completed;
    case 1:
      return Message::PortOpen;
    case 3:
    case 5:
    case 7:
      return Message::General;
    case 6:
      return Message::Model;
    case 9:
      return Message::OldFirmware;
    case 16:
      return Message::VersionFormat;
    case 17:
      return Message::BootVersion;
    default:
      return Message::None;
  }
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The one message the run showed, or None.
Message ShownMessage(const SessionResult& s) {
  const std::string all = s.out + s.err;
  const std::pair<const char*, Message> texts[] = {{kCompleted, Message::Completed},
                                                   {kGeneral, Message::General},
                                                   {kModel, Message::Model},
                                                   {kOldFirmware, Message::OldFirmware},
                                                   {kVersionFormat, Message::VersionFormat},
                                                   {kBootVersion, Message::BootVersion},
                                                   {kPortOpen, Message::PortOpen}};
  Message shown = Message::None;
  std::size_t count = 0;
  for (const auto& [text, message] : texts) {
    const std::size_t n = Occurrences(all, text);
    if (n > 0) shown = message;
    count += n;
  }
  // Every message box is one line that starts "Error: " or the completion text.
  const std::size_t boxes = Occurrences(all, "Error: ") + Occurrences(all, kCompleted);
  return count == 1 && boxes == 1 ? shown : Message::None;
}

// One line of rq-update's --verbose trace.
struct TraceLine {
  enum class Kind { Write, Read, StepOk, StepFailed, Open, Close, Other };
  Kind kind = Kind::Other;
  bool ok = true;
  std::vector<std::uint8_t> bytes;
  std::string step;
};

std::vector<std::uint8_t> HexList(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    if (item == "FAILED") break;
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(item, nullptr, 16)));
  }
  return bytes;
}

std::vector<TraceLine> ParseTrace(const std::string& err) {
  std::vector<TraceLine> lines;
  std::istringstream in(err);
  std::string line;
  const std::string prefix = "rq-update: ";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string body = line.substr(prefix.size());
    TraceLine t;
    const bool failed = body.size() >= 6 && body.compare(body.size() - 6, 6, "FAILED") == 0;
    if (body.rfind("write ", 0) == 0 && body.find(':') != std::string::npos) {
      t.kind = TraceLine::Kind::Write;
      t.ok = !failed;
      t.bytes = HexList(body.substr(body.find(':') + 1));
    } else if (body.rfind("read ", 0) == 0 && body.find(':') != std::string::npos) {
      t.kind = TraceLine::Kind::Read;
      t.ok = body.find("(device error)") == std::string::npos;
      t.bytes = HexList(body.substr(body.find(':') + 1));
    } else if (body.rfind("open ", 0) == 0) {
      t.kind = TraceLine::Kind::Open;
      t.ok = !failed;
    } else if (body.rfind("close", 0) == 0) {
      t.kind = TraceLine::Kind::Close;
    } else if (body.rfind("Step", 0) == 0 && body.find(": ") != std::string::npos) {
      const auto colon = body.find(": ");
      t.step = body.substr(0, colon);
      t.kind = body.compare(colon + 2, 6, "failed") == 0 ? TraceLine::Kind::StepFailed
                                                         : TraceLine::Kind::StepOk;
    }
    lines.push_back(t);
  }
  return lines;
}

// Checks what went on the wire, from rq-update's own trace, against the
// radio's count of what it received.
void CheckWire(const SessionResult& s, bool refusedBootLoader, std::vector<std::string>& problems) {
  const std::vector<TraceLine> trace = ParseTrace(s.err);
  std::uint8_t key = 0;  // the updater's link key, followed through the trace
  std::vector<std::uint8_t> lastInfo;
  int clockByte = -1;
  std::uint64_t sent = 0;
  std::ptrdiff_t firstFailure = -1;
  std::ptrdiff_t lastClose = -1;
  std::ptrdiff_t lastWrite = -1;
  bool opened = false;
  std::vector<std::uint8_t> keyAtWrite(trace.size(), 0);

  for (std::size_t i = 0; i < trace.size(); ++i) {
    const TraceLine& t = trace[i];
    switch (t.kind) {
      case TraceLine::Kind::Write:
        if (t.bytes == kProbe) key = 0;  // every hunt starts the link afresh
        if (t.bytes.size() == 1 && !lastInfo.empty() && clockByte < 0) clockByte = t.bytes[0];
        keyAtWrite[i] = key;
        if (t.ok) sent += t.bytes.size();
        lastWrite = static_cast<std::ptrdiff_t>(i);
        break;
      case TraceLine::Kind::Read:
        if (t.bytes.size() == kInfoRecordBytes) {
          lastInfo = t.bytes;
          clockByte = -1;
        }
        break;
      case TraceLine::Kind::StepOk:
        if (t.step == "StepReadInfoAndKey" && lastInfo.size() == kInfoRecordBytes &&
            clockByte >= 0) {
          unsigned sum = 0;
          for (std::size_t b = 24; b <= 35; ++b) sum += lastInfo[b];
          key = static_cast<std::uint8_t>(clockByte ^ (sum & 0xFFu));
        }
        break;
      case TraceLine::Kind::StepFailed:
        if (firstFailure < 0) firstFailure = static_cast<std::ptrdiff_t>(i);
        break;
      case TraceLine::Kind::Open:
        opened = opened || t.ok;
        break;
      case TraceLine::Kind::Close:
        lastClose = static_cast<std::ptrdiff_t>(i);
        break;
      case TraceLine::Kind::Other:
        break;
    }
  }

  if (!opened) return;  // nothing went on the wire
  if (refusedBootLoader) {
    // The refusal keeps the link up and the port open, and sends nothing more.
    if (lastClose >= 0) problems.push_back("closed the port after refusing the boot loader");
  } else if (lastClose < 0) {
    problems.push_back("never closed the port");
  } else if (lastWrite > lastClose) {
    problems.push_back("wrote after closing the port");
  }

  // After the step that failed, or after the last step before the end command
  // of a complete run, exactly one byte goes out: the end command.
  std::ptrdiff_t from = firstFailure;
  if (firstFailure < 0) {
    bool endSeen = false;
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(trace.size()) - 1; i >= 0; --i) {
      const TraceLine& t = trace[static_cast<std::size_t>(i)];
      if (t.kind != TraceLine::Kind::StepOk) continue;
      if (endSeen) {
        from = i;
        break;
      }
      endSeen = t.step == "StepEndCommand";
    }
  }
  if (!refusedBootLoader && from >= 0) {
    std::vector<std::size_t> writes;
    for (std::size_t i = static_cast<std::size_t>(from) + 1; i < trace.size(); ++i) {
      if (trace[i].kind == TraceLine::Kind::Write) writes.push_back(i);
    }
    if (writes.size() != 1) {
      problems.push_back(std::to_string(writes.size()) +
                         " writes after the last exchange, where only the end command belongs");
    } else {
      const TraceLine& end = trace[writes[0]];
      const std::uint8_t expected = kEndCommand ^ keyAtWrite[writes[0]];
      if (end.bytes.size() != 1 || end.bytes[0] != expected) {
        problems.push_back("the last write is not the end command under the link key");
      }
    }
  }
  if (firstFailure >= 0) {
    // The failing exchange is the last one: its request was answered or
    // timed out (a read follows the last write before the failure).
    std::ptrdiff_t write = -1;
    bool readAfter = false;
    for (std::ptrdiff_t i = 0; i < firstFailure; ++i) {
      const TraceLine& t = trace[static_cast<std::size_t>(i)];
      if (t.kind == TraceLine::Kind::Write) {
        write = i;
        readAfter = !t.ok;  // a refused write ends its exchange by itself
      }
      if (t.kind == TraceLine::Kind::Read && write >= 0) readAfter = true;
    }
    if (write >= 0 && !readAfter) {
      problems.push_back(
          "the last request before the failure was not read back: bytes beyond "
          "the failing exchange");
    }
  }

  const std::string exitReason = s.report.is_object() ? s.report.value("exit_reason", "") : "";
  if (s.report.is_object() && exitReason != "hang-up" && s.report.contains("received_bytes")) {
    const auto received = s.report.at("received_bytes").get<std::uint64_t>();
    if (received != sent) {
      problems.push_back("the radio received " + std::to_string(received) +
                         " bytes, the trace shows " + std::to_string(sent));
    }
  }
}

}  // namespace

const char* MessageName(Message message) {
  switch (message) {
    case Message::Completed:
      return "Writing completed.";
    case Message::General:
      return "general (connections)";
    case Message::Model:
      return "Check Model Name";
    case Message::OldFirmware:
      return "old firmware";
    case Message::VersionFormat:
      return "Wrong Version Format.";
    case Message::BootVersion:
      return "boot version";
    case Message::PortOpen:
      return "port cannot be opened";
    case Message::None:
      return "none or several";
  }
  return "?";
}

namespace {

void AddMessagesOfRequest(const std::string& request, bool secondLink,
                          std::set<Message>& messages) {
  if (request == "model-code") messages.insert(Message::Model);
  if (request == "info-record" && !secondLink) messages.insert(Message::VersionFormat);
  if (request == "boot-version") messages.insert(Message::VersionFormat);
  if (request == "firmware-version") {
    messages.insert(Message::OldFirmware);
    messages.insert(Message::VersionFormat);
  }
}

}  // namespace

std::set<Message> MessagesFaultMayCause(const Fault& fault) {
  std::set<Message> messages = {Message::General};
  if (fault.kind == FaultKind::RestartInWrite) return messages;
  AddMessagesOfRequest(fault.target, fault.secondLink, messages);
  if (fault.kind == FaultKind::HangUp) {
    AddMessagesOfRequest(fault.nextTarget, fault.nextSecondLink, messages);
  }
  return messages;
}

Judgement JudgeRun(const SessionResult& s, const CampaignImage& image,
                   const std::set<Message>& allowed) {
  Judgement j;
  auto problem = [&j](const std::string& text) { j.problems.push_back(text); };
  if (!s.radioStarted) {
    problem("the radio did not start: " + s.radioErr);
    return j;
  }
  j.ended = s.runEnded;
  if (s.hang) problem("no message within the run limit: a hang");
  if (s.exitHang) problem("did not end after its last run");
  const bool sanitizer = s.err.find("Sanitizer") != std::string::npos ||
                         s.err.find("runtime error:") != std::string::npos;
  const Message ofExit = MessageOfExitCode(s.exitCode);
  j.crashed = s.exitCode < 0 ? !s.hang : (ofExit == Message::None || sanitizer);
  if (s.exitedEarly && !j.crashed) problem("ended without finishing the run");
  if (j.crashed) problem("crashed: exit " + std::to_string(s.exitCode));
  if (!j.ended) return j;

  j.message = ShownMessage(s);
  if (j.message == Message::None) problem("not exactly one result message");
  if (j.message != ofExit) {
    problem(std::string("message \"") + MessageName(j.message) + "\" with exit code " +
            std::to_string(s.exitCode));
  }
  j.succeeded = s.exitCode == 0 && j.message == Message::Completed;
  if (!j.succeeded && j.message != Message::None && allowed.count(j.message) == 0) {
    problem(std::string("message \"") + MessageName(j.message) +
            "\" is not one the fault calls for");
  }

  const bool refusedBootLoader = j.message == Message::BootVersion;
  if (s.portHeldAfterRun && !refusedBootLoader) problem("still held the port after the run");
  CheckWire(s, refusedBootLoader, j.problems);

  if (s.flash.size() != 0x100000) {
    problem("no flash dump from the radio");
  } else {
    j.flashMismatches = FlashMismatches(image, s.flash);
  }
  j.falseSuccess = j.succeeded && (j.flashMismatches != 0 || s.flash.empty());
  if (j.falseSuccess) {
    problem("reported success, but " + std::to_string(j.flashMismatches) +
            " image bytes are not in the flash");
  }
  return j;
}

}  // namespace rq::campaign
