// The keyed part of the boot loader: version queries, and the erase, write,
// boot copy and end requests, checked against the plan that the version
// replies set for the updater.
#include <algorithm>

#include "BootLoader.h"
#include "HexText.h"
#include "VersionJudgement.h"

namespace rq::sim {
namespace {

constexpr std::uint32_t kLinkBaud = 19200;
constexpr std::size_t kBootReplyLength = 10;

SimClock::duration Milli(double ms) {
  return std::chrono::duration_cast<SimClock::duration>(
      std::chrono::duration<double, std::milli>(ms));
}

bool StepMatches(const PlanStep& step, const std::vector<std::uint8_t>& bytes, RequestKind kind) {
  switch (step.kind) {
    case PlanStepKind::kErase:
      return kind == RequestKind::kErase && bytes[0] == step.erase;
    case PlanStepKind::kWrites:
      return kind == RequestKind::kWrite;
    case PlanStepKind::kBootCopy:
      return kind == RequestKind::kBootCopy;
    case PlanStepKind::kEnd:
      return kind == RequestKind::kEnd;
  }
  return false;
}

std::string DescribeStep(const PlanStep& step) {
  switch (step.kind) {
    case PlanStepKind::kErase:
      return "erase pair " + Hex(step.erase) + " " +
             Hex(static_cast<std::uint8_t>(step.erase + 0x70));
    case PlanStepKind::kWrites:
      return "write packets";
    case PlanStepKind::kBootCopy:
      return "0x93 0xF1";
    case PlanStepKind::kEnd:
      return "the end command";
  }
  return "?";
}

}  // namespace

void BootLoader::HandleKeyedRequest(Request& request) {
  if (!CheckLine(request, kLinkBaud)) return;
  if (RefuseOnPurpose(request)) return;
  const RequestKind kind = request.form->kind;
  if (kind == RequestKind::kEnd) {
    HandleEnd(request);
    return;
  }
  switch (phase_) {
    case Phase::kBootQuery:
      if (kind == RequestKind::kBootVersion) {
        // A fresh run after a restart asks again; it is then a first link.
        afterRestart_ = false;
        std::vector<std::uint8_t> stamp(kBootReplyLength);
        flash_.Read(kBootStampAddress, stamp.data(), stamp.size());
        const auto sent = Reply(request, stamp);
        bootStampSent_.assign(sent.begin(), sent.begin() + kStampLength);
        const BootVerdict verdict = JudgeBootReply(sent.data());
        bootSupported_ = verdict == BootVerdict::kSupported;
        if (verdict == BootVerdict::kMalformed) {
          mustEndReason_ = "a malformed boot stamp";
        } else {
          mustEndReason_.clear();
        }
        phase_ = Phase::kBootAck;
        Finish(request, "ok");
      } else if (afterRestart_ && StepMatches(kFullPlanSecondLink.steps[0], request.bytes, kind)) {
        StartPlan(kFullPlanSecondLink);
        HandlePlanRequest(request);
      } else {
        OutOfPlace(request);
      }
      return;
    case Phase::kBootAck:
      if (kind != RequestKind::kAckByte) {
        OutOfPlace(request);
        return;
      }
      Reply(request, {kAck});
      if (!mustEndReason_.empty()) {
        phase_ = Phase::kMustEnd;
        updaterHasCause_ = true;
      } else {
        phase_ = Phase::kFirmwareQuery;
      }
      Finish(request, "ok");
      return;
    case Phase::kFirmwareQuery: {
      if (kind != RequestKind::kFirmwareVersion) {
        OutOfPlace(request);
        return;
      }
      std::vector<std::uint8_t> reply(kFirmwareQueryCount);
      flash_.Read(kFirmwareQueryAddress, reply.data(), reply.size());
      const auto sent = Reply(request, reply);
      const FirmwareVerdict verdict = JudgeFirmwareReply(sent.data());
      if (verdict == FirmwareVerdict::kRefused) {
        phase_ = Phase::kMustEnd;
        mustEndReason_ = "a firmware reply that is inconsistent, malformed or older than V2.32.00";
        updaterHasCause_ = true;
      } else if (!bootSupported_) {
        phase_ = Phase::kRefusedQuietly;
        updaterHasCause_ = true;
      } else {
        StartPlan(verdict == FirmwareVerdict::kBlank ? kFullPlanFirstLink : kFirmwarePlan);
      }
      Finish(request, "ok");
      return;
    }
    case Phase::kMustEnd:
      Refuse(request, request.record.name + " after " + mustEndReason_ +
                          ": the updater must end the conversation");
      return;
    case Phase::kRefusedQuietly:
      Refuse(request, request.record.name + " after the boot stamp \"" + bootStampSent_ +
                          "\": the updater must refuse this radio");
      return;
    case Phase::kFollowingPlan:
      HandlePlanRequest(request);
      return;
  }
}

void BootLoader::StartPlan(const Plan& plan) {
  plan_ = &plan;
  planStep_ = 0;
  mainAreaWritten_ = false;
  phase_ = Phase::kFollowingPlan;
}

void BootLoader::HandlePlanRequest(Request& request) {
  const RequestKind kind = request.form->kind;
  // A programming step lasts until the request of the step after it; an empty
  // block list leaves it without any write packet.
  if (plan_->steps[planStep_].kind == PlanStepKind::kWrites && planStep_ + 1 < plan_->length &&
      StepMatches(plan_->steps[planStep_ + 1], request.bytes, kind)) {
    ++planStep_;
  }
  const PlanStep& step = plan_->steps[planStep_];
  if (!StepMatches(step, request.bytes, kind)) {
    OutOfPlace(request);
    return;
  }
  if (step.kind == PlanStepKind::kErase) {
    if (planStep_ + 1 < plan_->length) ++planStep_;
    HandleErase(request);
  } else if (step.kind == PlanStepKind::kBootCopy) {
    HandleBootCopy(request);
  } else {
    OutOfPlace(request);  // write packets and the end command are handled before
  }
}

void BootLoader::HandleErase(Request& request) {
  ++erasePairs_;
  if (!report_.timings.firstEraseMs) report_.timings.firstEraseMs = request.record.tMs;
  for (const auto& area : kEraseAreas) {
    if (area.first != request.bytes[0]) continue;
    for (std::size_t i = 0; i < area.rangeCount; ++i) flash_.Erase(area.ranges[i]);
  }
  auto notBefore = wire_.LastArrival();
  if (scenario_.pacing.wireTime) notBefore += Milli(scenario_.pacing.eraseMsPerPair);
  const bool late = scenario_.faults.slowErase == erasePairs_;
  if (late) {
    notBefore = std::max(notBefore, wire_.LastArrival() + scenario_.faults.slowEraseDelay);
    updaterHasCause_ = true;
    Note("erase pair " + std::to_string(erasePairs_) + " answered " +
         std::to_string(scenario_.faults.slowEraseDelay.count()) + " ms late");
  }
  Reply(request, {kAck, kReplyFiller}, notBefore);
  Finish(request, late ? "late" : "ok");
}

bool BootLoader::WriteInPlace() const {
  return state_ == State::kKeyed && phase_ == Phase::kFollowingPlan &&
         plan_->steps[planStep_].kind == PlanStepKind::kWrites;
}

bool BootLoader::WriteAllowed(std::uint32_t address, unsigned count, std::string& why) const {
  const bool low = kLowArea.Covers(address, count);
  const bool main = kMainAreaLow.Covers(address, count) || kMainAreaHigh.Covers(address, count);
  switch (plan_->steps[planStep_].rule) {
    case WriteRule::kLowOnly:
      why = "outside the low area 0x10000-0x13FFF, the only area this step programs";
      return low;
    case WriteRule::kRelocatedBoot:
      why = "outside 0xE0000-0xEFFFF, where the new boot loader is staged";
      return kRelocatedBootArea.Covers(address, count);
    case WriteRule::kMainOnly:
      why = "outside the main area (below 0x10000, 0x14000-0xEFFFF)";
      return main;
    case WriteRule::kLowThenMain:
      if (low && mainAreaWritten_) {
        why = "a low-area block after main-area blocks";
        return false;
      }
      why = "outside the low and main areas";
      return low || main;
  }
  return false;
}

void BootLoader::HandleWrite(Request& request) {
  ++writePackets_;
  const unsigned number = writePackets_;
  WriteRecord write;
  write.tMs = request.record.tMs;
  if (!ReadRest(request, kWriteHeaderLength - 1)) {
    request.record.request = HexBytes(request.bytes.data(), request.bytes.size());
    write.outcome = "refused: cut short";
    report_.writes.push_back(write);
    Refuse(request,
           "write packet cut short after " + std::to_string(request.bytes.size()) + " bytes");
    return;
  }
  const auto& b = request.bytes;
  const std::uint32_t address = (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  const unsigned count = b[4];
  write.address = address;
  write.count = count;
  if (scenario_.faults.restartInWrite == number) {
    // The boot loader programs the data bytes as they come and dies part way.
    const unsigned before = std::min(count, scenario_.faults.restartAfterBytes);
    ReadRest(request, before);
    const auto got = static_cast<unsigned>(b.size() - kWriteHeaderLength);
    std::uint32_t conflict = 0;
    const bool programmed = got > 0 && flash_.Program(address, b.data() + kWriteHeaderLength, got,
                                                      &conflict) == ProgramResult::kProgrammed;
    request.record.request = HexBytes(b.data(), kWriteHeaderLength) + " +" + std::to_string(got) +
                             " of " + std::to_string(count) + " data";
    write.outcome =
        "restart (fault) after " + std::to_string(programmed ? got : 0) + " programmed data bytes";
    report_.writes.push_back(write);
    updaterHasCause_ = true;
    Finish(request, "restart (fault)");
    RestartByFault("in write packet " + std::to_string(number) + " after " +
                   std::to_string(programmed ? got : 0) + " of its " + std::to_string(count) +
                   " data bytes were programmed");
    return;
  }
  const bool complete = ReadRest(request, count + 1u);
  request.record.request =
      HexBytes(b.data(), kWriteHeaderLength) + " +" + std::to_string(count) + " data";

  std::vector<std::string> problems;
  if (!complete) {
    problems.push_back("cut short: " + std::to_string(b.size()) + " of " +
                       std::to_string(kWriteHeaderLength + count + 1) + " bytes");
  } else {
    unsigned sum = 0;
    for (unsigned i = 0; i < count; ++i) sum += b[kWriteHeaderLength + i];
    const std::uint8_t carried = b[kWriteHeaderLength + count];
    request.record.request += ", sum " + Hex(carried);
    if ((sum & 0xFF) != carried) {
      problems.push_back("checksum " + Hex(carried) + " but the data add up to " + Hex(sum & 0xFF));
    }
  }
  if (count == 0) problems.push_back("no data bytes");
  if (count % 4 != 0)
    problems.push_back("count " + std::to_string(count) + " is not a multiple of 4");
  if (count > kMaxWriteCount) problems.push_back("count " + std::to_string(count) + " is above 64");
  if (address % 2 != 0) problems.push_back("odd address");
  if (address > kFlashSize || count > kFlashSize - address) problems.push_back("beyond the flash");
  if (!CheckLine(request, kLinkBaud)) {
    write.outcome = "refused: line settings";
    report_.writes.push_back(write);
  } else {
    std::string why;
    if (!WriteInPlace()) {
      problems.push_back("out of place: the boot loader expects " + Expected());
    } else if (problems.empty() && !WriteAllowed(address, count, why)) {
      problems.push_back(why);
    }
    if (!problems.empty()) {
      std::string text = "write packet " + Hex(address, 6) + " +" + std::to_string(count) + ": ";
      for (std::size_t i = 0; i < problems.size(); ++i) text += (i ? "; " : "") + problems[i];
      write.outcome = "refused: " + text;
      report_.writes.push_back(write);
      Refuse(request, text);
    } else if (scenario_.faults.nakWrite == number || scenario_.faults.nakReply == replies_ + 1) {
      write.outcome = "refused (fault)";
      report_.writes.push_back(write);
      updaterHasCause_ = true;
      Note("write packet " + std::to_string(number) + " refused on purpose");
      Reply(request, {kNak, kAck});
      Finish(request, "refused (fault)");
    } else {
      std::uint32_t conflict = 0;
      const ProgramResult result =
          flash_.Program(address, b.data() + kWriteHeaderLength, count, &conflict);
      if (result != ProgramResult::kProgrammed) {
        const std::string text = "write to flash that is not erased: " + Hex(conflict, 6) +
                                 " holds " + Hex(flash_.At(conflict)) + ", the block needs " +
                                 Hex(b[kWriteHeaderLength + (conflict - address)]);
        write.outcome = "refused: " + text;
        report_.writes.push_back(write);
        Refuse(request, text);
      } else {
        write.programmed = true;
        write.outcome = "programmed";
        report_.writes.push_back(write);
        if (!kLowArea.Covers(address, count)) mainAreaWritten_ = true;
        if (!report_.timings.firstWriteMs) report_.timings.firstWriteMs = request.record.tMs;
        report_.timings.programmedBytes += count;
        auto notBefore = wire_.LastArrival();
        if (scenario_.pacing.wireTime) notBefore += Milli(scenario_.pacing.programMsPerBlock);
        Reply(request, {kAck, kReplyFiller}, notBefore);
        report_.timings.lastWriteReplyMs = Ms(SimClock::now());
        Finish(request, "ok");
      }
    }
  }
  if (scenario_.faults.muteAfterWrite == number) {
    muted_ = true;
    Note("silent from now on, after write packet " + std::to_string(number));
  }
  if (scenario_.faults.hangUpAfterWrite == number) {
    hangUp_ = true;
    Note("hanging up after write packet " + std::to_string(number));
  }
}

void BootLoader::HandleBootCopy(Request& request) {
  Reply(request, {kAck, kReplyFiller});
  flash_.Copy(kRelocatedBootArea, kBootArea.begin);
  report_.restarts += 1;
  Finish(request, "ok");
  Note("boot loader copied 0xE0000-0xEFFFF to 0xF0000-0xFFFFF; restarting");
  ResetLink();
  state_ = State::kRestarting;
  afterRestart_ = true;
  restartViolationNoted_ = false;
  restartDone_ = SimClock::now() + scenario_.pacing.restartTime;
}

void BootLoader::RestartByFault(const std::string& why) {
  Note("boot loader restarts " + why + "; the link is lost");
  ResetLink();
  state_ = State::kRestarting;
  afterRestart_ = false;
  faultRestart_ = true;
  restartViolationNoted_ = false;
  restartDone_ = SimClock::now() + scenario_.pacing.restartTime;
  report_.restarts += 1;
}

void BootLoader::ServeRestart(SimClock::duration wait) {
  const auto now = SimClock::now();
  if (now >= restartDone_) {
    state_ = State::kHunting;
    Note("boot loader running again, listening for the probe");
    return;
  }
  std::uint8_t byte = 0;
  if (!wire_.Read(byte, std::min<SimClock::duration>(wait, restartDone_ - now))) return;
  const std::size_t dropped = 1 + wire_.Drain(std::chrono::milliseconds(50));
  if (faultRestart_) {
    Note(std::to_string(dropped) + " byte(s) lost while the boot loader restarts after a fault");
  } else if (!restartViolationNoted_) {
    restartViolationNoted_ = true;
    Violation(std::to_string(dropped) + " byte(s) arrived while the boot loader restarts after " +
              "0x93 0xF1 (it needs " + std::to_string(scenario_.pacing.restartTime.count()) +
              " ms); they are lost");
  }
}

bool BootLoader::EndIsEarly() const {
  if (state_ != State::kKeyed) return true;
  switch (phase_) {
    case Phase::kMustEnd:
    case Phase::kRefusedQuietly:
      return false;
    case Phase::kFollowingPlan: {
      const PlanStep& step = plan_->steps[planStep_];
      if (step.kind == PlanStepKind::kEnd) return false;
      return !(step.kind == PlanStepKind::kWrites && planStep_ + 1 < plan_->length &&
               plan_->steps[planStep_ + 1].kind == PlanStepKind::kEnd);
    }
    default:
      return true;
  }
}

void BootLoader::HandleEnd(Request& request) {
  if (!updaterHasCause_ && EndIsEarly()) {
    Violation("the conversation was ended at " + StateName() +
              " although the radio acknowledged every request");
  }
  if (state_ == State::kKeyed && phase_ == Phase::kRefusedQuietly) {
    Note("end command after the boot loader was refused; the refusal may also leave the link up");
  }
  Reply(request, {kAck});
  Finish(request, "ok");
  report_.conversationsEnded += 1;
  report_.timings.lastEndMs = request.record.tMs;
  ResetLink();
  afterRestart_ = false;
}

std::string BootLoader::Expected() const {
  switch (state_) {
    case State::kHunting:
      return "the probe";
    case State::kFound:
      return "0x12 0xF2 at 9600 baud";
    case State::kRaised:
      return "0x23 0xF1";
    case State::kConfirmed:
      return "0x02";
    case State::kModelSent:
    case State::kClockReceived:
      return "ACK";
    case State::kModelAcknowledged:
      return ModelAcceptable() ? "0x32 0xF1"
                               : "the end command (the model code is not one to update)";
    case State::kCommand32Done:
      return "0x03";
    case State::kInfoSent:
      return "the clock byte";
    case State::kRestarting:
      return "silence while it restarts";
    case State::kKeyed:
      break;
  }
  switch (phase_) {
    case Phase::kBootQuery:
      return afterRestart_ ? "0x90, or 0x84 0xF4 to go on after the restart" : "0x90";
    case Phase::kBootAck:
      return "ACK";
    case Phase::kFirmwareQuery:
      return "0x60 0x0C 0x21 0xC0 0x20";
    case Phase::kMustEnd:
      return "the end command after " + mustEndReason_;
    case Phase::kRefusedQuietly:
      return "nothing: the radio's boot loader is one to refuse";
    case Phase::kFollowingPlan:
      break;
  }
  const PlanStep& step = plan_->steps[planStep_];
  std::string text = DescribeStep(step);
  if (step.kind == PlanStepKind::kWrites && planStep_ + 1 < plan_->length) {
    text += " or " + DescribeStep(plan_->steps[planStep_ + 1]);
  }
  return text + " (" + plan_->name + ")";
}

}  // namespace rq::sim
