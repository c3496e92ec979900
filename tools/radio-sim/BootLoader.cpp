// The link part of the boot loader: reading requests, the baud hunt, the
// steps up to the link key, replies and records. The keyed part (version
// queries, erasing, programming, the boot copy) is in BootLoaderKeyed.cpp.
#include "BootLoader.h"

#include <algorithm>
#include <cstdio>

#include "HexText.h"

namespace rq::sim {
namespace {

// A 'Q' in the middle of a link is most likely a scrambled request byte; the
// rest of a probe, if it is one, is already on its way.
constexpr auto kProbeLookAhead = std::chrono::milliseconds(30);
// Stray bytes are dropped until the line has been quiet this long.
constexpr auto kQuietGap = std::chrono::milliseconds(50);
constexpr std::uint32_t kFoundBaud = 9600;
constexpr std::uint32_t kLinkBaud = 19200;
// The clock byte is the local minute plus second.
constexpr unsigned kMaxClockByte = 59 + 59;
constexpr std::size_t kConfirmAcks = 10;
constexpr std::size_t kKeyFirst = 24;
constexpr std::size_t kKeyLast = 35;

const char* const kStateNames[] = {"hunting",         "found",      "raised",
                                   "confirmed",       "model-sent", "model-acknowledged",
                                   "command-32-done", "info-sent",  "clock-received",
                                   "keyed",           "restarting"};

// A refusal in the shape of the reply the updater waits for.
std::vector<std::uint8_t> RefusalBytes(const RequestForm* form) {
  switch (form != nullptr ? form->refusal : RefusalShape::kOneNak) {
    case RefusalShape::kOneNak:
      return {kNak};
    case RefusalShape::kTwoNaks:
      return {kNak, kNak};
    case RefusalShape::kNakThenAck:
      // Only the first byte counts; an ACK after the NAK catches an updater
      // that looks at the wrong one.
      return {kNak, kAck};
  }
  return {kNak};
}

}  // namespace

BootLoader::BootLoader(const Scenario& scenario, FlashMemory& flash, Wire& wire, int lineFd,
                       SimReport& report, SimClock::time_point start, std::ostream* trace)
    : scenario_(scenario),
      flash_(flash),
      wire_(wire),
      lineFd_(lineFd),
      report_(report),
      start_(start),
      trace_(trace) {}

double BootLoader::Ms(SimClock::time_point t) const {
  return std::chrono::duration<double, std::milli>(t - start_).count();
}

ServeResult BootLoader::ServeOne(SimClock::duration wait) {
  if (state_ == State::kRestarting) {
    ServeRestart(wait);
  } else {
    std::uint8_t raw = 0;
    if (wire_.Read(raw, wait)) {
      Request request = Begin("?");
      if (raw == kProbe[0] &&
          TakeProbe(state_ == State::kHunting ? scenario_.pacing.requestTimeout
                                              : SimClock::duration(kProbeLookAhead))) {
        request.record.name = "probe";
        HandleProbe(request);
      } else if (state_ == State::kHunting) {
        HandleHuntByte(request, raw);
      } else if (state_ == State::kInfoSent) {
        HandleClockByte(request, raw);
      } else {
        const std::uint8_t first = raw ^ key_;
        request.form = FindRequest(first);
        request.bytes.push_back(first);
        if (request.form == nullptr) {
          HandleUnknown(request, raw);
        } else {
          request.record.name = request.form->name;
          HandleRequest(request);
        }
      }
    }
  }
  if (hangUp_) return ServeResult::kHangUp;
  return wire_.Dead() ? ServeResult::kLineLost : ServeResult::kContinue;
}

bool BootLoader::TakeProbe(SimClock::duration window) {
  // Compares byte by byte so that a request that merely starts with 'Q'
  // under the link key is given back at its first differing byte.
  std::uint8_t seen[kProbe.size()] = {kProbe[0]};
  std::size_t n = 1;
  const auto deadline = SimClock::now() + window;
  bool matches = true;
  while (matches && n < kProbe.size()) {
    const auto left = deadline - SimClock::now();
    if (left <= SimClock::duration::zero() || !wire_.Read(seen[n], left)) break;
    matches = seen[n] == kProbe[n];
    ++n;
  }
  if (matches && n == kProbe.size()) return true;
  wire_.Unread(seen + 1, n - 1, wire_.LastArrival());
  return false;
}

bool BootLoader::ReadRest(Request& request, std::size_t n) {
  std::vector<std::uint8_t> rest(n);
  const std::size_t got = wire_.Read(rest.data(), n, scenario_.pacing.requestTimeout);
  for (std::size_t i = 0; i < got; ++i) request.bytes.push_back(rest[i] ^ key_);
  return got == n;
}

BootLoader::Request BootLoader::Begin(const char* name) {
  Request request;
  request.record.tMs = Ms(SimClock::now());
  request.record.state = StateName();
  request.record.name = name;
  request.record.key = key_;
  ReadLineFraming(lineFd_, request.line);
  request.record.line = request.line.Describe();
  return request;
}

void BootLoader::HandleProbe(Request& request) {
  request.bytes.assign(kProbe.begin(), kProbe.end());
  request.record.request = HexBytes(kProbe.data(), kProbe.size());
  request.record.key = 0;
  if (!report_.timings.firstProbeMs) report_.timings.firstProbeMs = request.record.tMs;

  if (state_ != State::kHunting && state_ != State::kFound) {
    const bool refused = state_ == State::kKeyed && phase_ == Phase::kRefusedQuietly;
    if (refused) {
      Note("new baud hunt after the radio was refused; the link that was left up is dropped");
    } else {
      Violation("a new baud hunt while the conversation stood at " + StateName() +
                ", without the end command");
    }
    afterRestart_ = false;
  }
  ResetLink();

  const auto& rates = scenario_.answerRates;
  if (scenario_.faults.silent) {
    Finish(request, "withheld");
    return;
  }
  if (std::find(rates.begin(), rates.end(), request.line.baud) == rates.end()) {
    Finish(request, "ignored: not an answer rate");
    return;
  }
  if (!request.line.Is8N2()) {
    Violation("probe at " + request.line.Describe() + ", but the boot loader listens at 8N2");
    Finish(request, "ignored: wrong framing");
    return;
  }
  CheckLine(request, request.line.baud);
  if (RefuseOnPurpose(request)) return;
  const std::size_t count =
      static_cast<std::size_t>(std::clamp(scenario_.faults.probeAnswerBytes, 0, 2));
  Reply(request, std::vector<std::uint8_t>(kProbeAnswer.begin(), kProbeAnswer.begin() + count));
  if (count == kProbeAnswer.size()) {
    state_ = State::kFound;
    ++conversation_;
    if (!report_.timings.firstAnswerMs) report_.timings.firstAnswerMs = request.record.tMs;
  }
  Finish(request, "ok");
}

void BootLoader::HandleHuntByte(Request& request, std::uint8_t raw) {
  request.bytes.push_back(raw);
  if (raw == 0x45) {
    // The updater ends its run after a failed hunt; no link, so no reply.
    request.record.name = "end";
    request.record.request = HexBytes(&raw, 1);
    Note("end command while no link was made; not answered");
    report_.conversationsEnded += 1;
    report_.timings.lastEndMs = request.record.tMs;
    Finish(request, "ignored: no link");
    return;
  }
  const std::size_t dropped = 1 + wire_.Drain(kQuietGap);
  const auto& rates = scenario_.answerRates;
  const bool listening = !scenario_.faults.silent && request.line.Is8N2() &&
                         std::find(rates.begin(), rates.end(), request.line.baud) != rates.end();
  request.record.name = "noise";
  request.record.request = HexBytes(&raw, 1);
  const std::string text = std::to_string(dropped) + " byte(s) starting " + Hex(raw) + " at " +
                           request.line.Describe() + " where only the probe belongs";
  if (listening && !faultRestart_) {
    Violation(text);
  } else {
    Note(text + " (not a rate the radio listens at)");
  }
  Finish(request, "ignored");
}

void BootLoader::HandleClockByte(Request& request, std::uint8_t raw) {
  request.record.name = "clock";
  request.record.key = 0;
  request.bytes.push_back(raw);
  request.record.request = HexBytes(&raw, 1);
  CheckLine(request, kLinkBaud);
  if (raw > kMaxClockByte) {
    Violation("clock byte " + std::to_string(raw) + " is above " + std::to_string(kMaxClockByte) +
              ", the largest minute + second");
  }
  clock_ = raw;
  state_ = State::kClockReceived;
  Finish(request, "ok");
}

void BootLoader::HandleUnknown(Request& request, std::uint8_t raw) {
  request.record.name = "unknown";
  request.record.request = HexBytes(&raw, 1);
  const std::size_t more = wire_.Drain(kQuietGap);
  std::string text = "unexpected byte " + Hex(static_cast<std::uint8_t>(raw ^ key_)) + " (" +
                     Hex(raw) + " on the wire, link key " + Hex(key_) + ")";
  if (key_ != 0 && FindRequest(raw) != nullptr) {
    text += "; on the wire it is a request byte, as if sent without the link key";
  } else if (previousKey_ != key_ && FindRequest(raw ^ previousKey_) != nullptr) {
    text += "; under the previous link key " + Hex(previousKey_) + " it is a request byte";
  }
  if (more > 0) text += "; " + std::to_string(more) + " more byte(s) dropped";
  Refuse(request, text);
}

void BootLoader::HandleRequest(Request& request) {
  const RequestForm& form = *request.form;
  if (form.kind == RequestKind::kWrite) {
    HandleWrite(request);
    return;
  }
  if (!ReadRest(request, form.tailLength)) {
    request.record.request = HexBytes(request.bytes.data(), request.bytes.size());
    Refuse(request, std::string(form.name) + " cut short: " + std::to_string(request.bytes.size()) +
                        " of " + std::to_string(1 + form.tailLength) + " bytes");
    return;
  }
  request.record.request = HexBytes(request.bytes.data(), request.bytes.size());
  if (!std::equal(form.tail.begin(), form.tail.begin() + form.tailLength,
                  request.bytes.begin() + 1)) {
    Refuse(request, "request " + request.record.request + " is not " + HexBytes(&form.first, 1) +
                        " " + HexBytes(form.tail.data(), form.tailLength));
    return;
  }
  if (state_ == State::kKeyed) {
    HandleKeyedRequest(request);
  } else {
    HandleLinkRequest(request);
  }
}

bool BootLoader::CheckLine(Request& request, std::uint32_t expectedBaud) {
  if (!request.line.alteringFlags.empty() && !notRawReported_) {
    notRawReported_ = true;
    Violation("the updater's line is not raw (" + request.line.alteringFlags +
              "): bytes can be changed or held back on the way");
  }
  if (request.line.baud == expectedBaud && request.line.Is8N2()) return true;
  const std::string text = request.record.name + " came at " + request.line.Describe() +
                           ", but the boot loader is at " + std::to_string(expectedBaud) + " 8N2";
  if (request.form == nullptr) {
    Violation(text);  // the clock byte: no reply is due
    return true;
  }
  if (request.form->kind == RequestKind::kEnd && updaterHasCause_) {
    // After a failure the two ends may well disagree about the rate.
    Note(text);
    return true;
  }
  Refuse(request, text);
  return false;
}

void BootLoader::HandleLinkRequest(Request& request) {
  if (!CheckLine(request, state_ == State::kFound ? kFoundBaud : kLinkBaud)) return;
  if (RefuseOnPurpose(request)) return;
  const RequestKind kind = request.form->kind;
  if (kind == RequestKind::kEnd) {
    HandleEnd(request);
  } else if (kind == RequestKind::kRaiseBaud && state_ == State::kFound) {
    Reply(request, {kAck, kReplyFiller});
    state_ = State::kRaised;
    Finish(request, "ok");
  } else if (kind == RequestKind::kConfirmLink && state_ == State::kRaised) {
    Reply(request, std::vector<std::uint8_t>(kConfirmAcks, kAck));
    state_ = State::kConfirmed;
    Finish(request, "ok");
  } else if (kind == RequestKind::kModelCode && state_ == State::kConfirmed) {
    sentModel_ = Reply(request, {scenario_.modelCode.begin(), scenario_.modelCode.end()});
    state_ = State::kModelSent;
    Finish(request, "ok");
  } else if (kind == RequestKind::kAckByte && state_ == State::kModelSent) {
    Reply(request, {kAck});
    state_ = State::kModelAcknowledged;
    if (!ModelAcceptable()) updaterHasCause_ = true;
    Finish(request, "ok");
  } else if (kind == RequestKind::kCommand32 && state_ == State::kModelAcknowledged) {
    if (!ModelAcceptable()) {
      Refuse(request, "the updater went on after the model code " +
                          HexBytes(sentModel_.data(), sentModel_.size()) +
                          ", which it must refuse");
      return;
    }
    // The ACK in the second byte: the updater accepts it in either.
    Reply(request, {kReplyFiller, kAck});
    state_ = State::kCommand32Done;
    Finish(request, "ok");
  } else if (kind == RequestKind::kInfoRecord && state_ == State::kCommand32Done) {
    Reply(request, {scenario_.infoRecord.begin(), scenario_.infoRecord.end()});
    state_ = State::kInfoSent;
    Finish(request, "ok");
  } else if (kind == RequestKind::kAckByte && state_ == State::kClockReceived) {
    Reply(request, {kAck});  // still under key 0
    unsigned sum = 0;
    for (std::size_t i = kKeyFirst; i <= kKeyLast; ++i) sum += scenario_.infoRecord[i];
    const auto recordSum = static_cast<std::uint8_t>(sum & 0xFF);
    previousKey_ = key_;
    key_ = static_cast<std::uint8_t>(clock_ ^ recordSum);
    report_.keys.push_back({request.record.tMs, conversation_, clock_, recordSum, key_});
    if (!report_.timings.firstKeyMs) report_.timings.firstKeyMs = request.record.tMs;
    state_ = State::kKeyed;
    phase_ = Phase::kBootQuery;
    plan_ = nullptr;
    Finish(request, "ok");
  } else {
    OutOfPlace(request);
  }
}

bool BootLoader::ModelAcceptable() const {
  static constexpr std::uint8_t kModel[] = {'Z', 'R', '6', '0', '9', '4'};
  if (sentModel_.size() < 8 || !std::equal(kModel, kModel + 6, sentModel_.begin())) return false;
  const bool market38 = sentModel_[6] == '3' && sentModel_[7] == '8';
  const bool marketA = sentModel_[6] == 'A' && sentModel_[7] == 0x00;
  return market38 || marketA;
}

std::vector<std::uint8_t> BootLoader::Reply(Request& request, std::vector<std::uint8_t> bytes,
                                            SimClock::time_point notBefore) {
  ++replies_;
  request.record.replyNumber = replies_;
  if (scenario_.faults.corruptReply == replies_ && scenario_.faults.corruptOffset < bytes.size()) {
    bytes[scenario_.faults.corruptOffset] ^= 0xFF;
    request.corrupted = true;
    updaterHasCause_ = true;
    Note("reply " + std::to_string(replies_) + " corrupted at byte " +
         std::to_string(scenario_.faults.corruptOffset));
  }
  request.record.reply = HexBytes(bytes.data(), bytes.size());
  if (scenario_.faults.silent || muted_) {
    request.withheld = true;
    updaterHasCause_ = true;
    return bytes;
  }
  if (scenario_.faults.lateReply == replies_) {
    notBefore = std::max(notBefore, wire_.LastArrival() + scenario_.faults.lateReplyDelay);
    request.played = "reply late";
    updaterHasCause_ = true;
    Note("reply " + std::to_string(replies_) + " sent " +
         std::to_string(scenario_.faults.lateReplyDelay.count()) + " ms after its request");
  }
  const std::vector<std::uint8_t> wire = WireBytes(request, bytes);
  if (!wire_.Send(wire.data(), wire.size(), request.line, notBefore)) {
    Note("the updater's side took no reply bytes for a second; reply " + std::to_string(replies_) +
         " dropped");
  }
  request.record.replyDoneMs = Ms(SimClock::now());
  if (scenario_.faults.hangUpAfterReply == replies_) {
    hangUp_ = true;
    updaterHasCause_ = true;
    Note("hanging up after reply " + std::to_string(replies_));
  }
  return bytes;
}

std::vector<std::uint8_t> BootLoader::WireBytes(Request& request,
                                                const std::vector<std::uint8_t>& bytes) {
  const Faults& faults = scenario_.faults;
  std::vector<std::uint8_t> wire;
  auto addNoise = [&](const char* where) {
    // Line noise that reads as 0x00 once the updater removes the link key:
    // never an ACK, and the same whatever the key.
    wire.insert(wire.end(), faults.noiseBytes, key_);
    request.played = std::to_string(faults.noiseBytes) + " extra byte(s) " + where;
    updaterHasCause_ = true;
    Note("reply " + std::to_string(replies_) + ": " + request.played);
  };
  if (faults.noiseBeforeReply == replies_) addNoise("before the reply");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool dropped =
        faults.dropReply == replies_ && (faults.dropWholeReply || i == faults.dropOffset);
    if (!dropped) wire.push_back(bytes[i] ^ key_);
  }
  if (faults.dropReply == replies_) {
    request.played = faults.dropWholeReply
                         ? "reply dropped"
                         : "reply byte " + std::to_string(faults.dropOffset) + " dropped";
    updaterHasCause_ = true;
    Note("reply " + std::to_string(replies_) + ": " + request.played);
  }
  if (faults.noiseAfterReply == replies_) addNoise("after the reply");
  return wire;
}

bool BootLoader::RefuseOnPurpose(Request& request) {
  if (scenario_.faults.nakReply == 0 || scenario_.faults.nakReply != replies_ + 1) return false;
  updaterHasCause_ = true;
  Note(request.record.name + " refused on purpose (reply " + std::to_string(replies_ + 1) + ")");
  Reply(request, RefusalBytes(request.form));
  Finish(request, "refused (fault)");
  return true;
}

void BootLoader::Refuse(Request& request, const std::string& violation) {
  Violation(violation);
  updaterHasCause_ = true;
  Reply(request, RefusalBytes(request.form));
  Finish(request, "refused");
}

void BootLoader::OutOfPlace(Request& request) {
  Refuse(request, request.record.name + " is out of place: the boot loader expects " + Expected());
}

void BootLoader::Violation(const std::string& text) {
  report_.violations.push_back({Ms(SimClock::now()), StateName(), text});
  if (trace_ != nullptr) *trace_ << "  VIOLATION: " << text << '\n';
}

void BootLoader::Note(const std::string& text) {
  report_.notes.push_back({Ms(SimClock::now()), text});
  if (trace_ != nullptr) *trace_ << "  note: " << text << '\n';
}

void BootLoader::Finish(Request& request, const std::string& outcome) {
  request.record.outcome = outcome;
  if (request.withheld) request.record.outcome += " (reply withheld)";
  if (request.corrupted) request.record.outcome += " (reply corrupted)";
  if (!request.played.empty()) request.record.outcome += " (" + request.played + ")";
  if (trace_ != nullptr) {
    char head[96];
    std::snprintf(head, sizeof head, "%10.1f ms  %-13s key %02X  ", request.record.tMs,
                  request.record.line.c_str(), request.record.key);
    *trace_ << head << request.record.name << ' ' << request.record.request;
    if (!request.record.reply.empty()) *trace_ << "  ->  " << request.record.reply;
    *trace_ << "  [" << request.record.outcome << "]\n";
  }
  report_.requests.push_back(std::move(request.record));
}

void BootLoader::ResetLink() {
  if (key_ != 0) previousKey_ = key_;
  key_ = 0;
  state_ = State::kHunting;
  phase_ = Phase::kBootQuery;
  plan_ = nullptr;
  planStep_ = 0;
  updaterHasCause_ = false;
  notRawReported_ = false;
  sentModel_.clear();
  mustEndReason_.clear();
  faultRestart_ = false;
}

std::string BootLoader::StateName() const {
  std::string name = kStateNames[static_cast<int>(state_)];
  if (state_ != State::kKeyed) return name;
  switch (phase_) {
    case Phase::kBootQuery:
      return name + "/boot-query";
    case Phase::kBootAck:
      return name + "/boot-ack";
    case Phase::kFirmwareQuery:
      return name + "/firmware-query";
    case Phase::kMustEnd:
      return name + "/must-end";
    case Phase::kRefusedQuietly:
      return name + "/refused";
    case Phase::kFollowingPlan:
      return name + "/" + plan_->name + " step " + std::to_string(planStep_ + 1);
  }
  return name;
}

}  // namespace rq::sim
