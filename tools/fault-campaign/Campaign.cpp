#include "Campaign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "Session.h"
#include "TextTable.h"

namespace rq::campaign {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::set<Message> kAnyFailureMessage = {Message::General,     Message::Model,
                                              Message::OldFirmware, Message::VersionFormat,
                                              Message::BootVersion, Message::PortOpen};

struct Context {
  const CampaignSetup& setup;
  CampaignImage update;
  CampaignImage installed;
  Conversation conversations[2];
  std::uint32_t stampBlock = 0;
  std::mutex progressMutex;

  const Conversation& Of(Sequence s) const { return conversations[static_cast<int>(s)]; }
};

// The radio before the update: one with firmware V2.33.00 for the firmware
// sequence, one with blank firmware (boot loader V1.04.00) for the full one.
std::vector<std::string> RadioArgs(const Context& c, Sequence sequence) {
  if (sequence == Sequence::Firmware) return {"--image", c.installed.path};
  return {"--firmware-version", "blank"};
}

SessionResult Session(const Context& c, std::vector<std::string> simArgs, const std::string& dir) {
  fs::create_directories(dir);
  SessionSetup setup;
  setup.simPath = c.setup.simPath;
  setup.updatePath = c.setup.updatePath;
  setup.simArgs = std::move(simArgs);
  setup.imagePath = c.update.path;
  setup.workDir = dir;
  return RunSession(setup);
}

std::size_t Breaches(const SessionResult& s, std::string& first) {
  if (!s.report.is_object() || !s.report.contains("violations")) return 0;
  const auto& violations = s.report.at("violations");
  if (!violations.empty()) first = violations.front().value("text", "");
  return violations.size();
}

std::string Outcome(const Judgement& j) {
  if (!j.ended) return "no end";
  return j.succeeded ? "success" : MessageName(j.message);
}

RunRecord RunOne(Context& c, const std::string& name, Sequence sequence, const Fault& fault,
                 const std::string& dir) {
  RunRecord record;
  record.name = name;
  record.sequence = sequence;
  record.fault = fault;
  std::vector<std::string> args = RadioArgs(c, sequence);
  for (const std::string& a : fault.SimArgs()) args.push_back(a);
  const SessionResult faulted = Session(c, args, dir + "/faulted");
  record.faulted = JudgeRun(faulted, c.update, MessagesFaultMayCause(fault));
  record.seconds = faulted.runSeconds;

  const bool failed = record.faulted.ended && !record.faulted.succeeded;
  if (failed && faulted.report.is_object() && faulted.flash.size() == 0x100000) {
    record.interruption =
        ClassifyInterruption(faulted.report, c.stampBlock, c.Of(sequence).writes.size());
    const SessionResult repair = Session(c, {"--flash", faulted.flashPath}, dir + "/repair");
    record.repairTried = true;
    record.repair = JudgeRun(repair, c.update, kAnyFailureMessage);
    record.repairSeconds = repair.runSeconds;
    std::string first;
    record.repairBreaches = Breaches(repair, first);
    if (record.repairBreaches != 0) {
      record.repair.problems.push_back("the radio saw " + std::to_string(record.repairBreaches) +
                                       " rule breach(es) in the run without a fault: " + first);
    }
  }

  const bool problems = !record.faulted.problems.empty() || !record.repair.problems.empty();
  if (problems || c.setup.keepAll) {
    record.keptDir = dir;
  } else {
    fs::remove_all(dir);
  }
  if (c.setup.progress != nullptr) {
    std::lock_guard<std::mutex> lock(c.progressMutex);
    *c.setup.progress << name << " (" << SequenceName(sequence) << "): " << fault.Describe()
                      << " -> " << Outcome(record.faulted);
    if (record.repairTried) *c.setup.progress << "; again -> " << Outcome(record.repair);
    if (problems) *c.setup.progress << "  PROBLEMS, files in " << dir;
    *c.setup.progress << std::endl;
  }
  return record;
}

// A clean run of each sequence maps its conversation; it must succeed and
// break no rule.
bool MapConversation(Context& c, Sequence sequence, std::string& error) {
  const std::string dir = c.setup.workDir + "/clean-" + SequenceName(sequence);
  const SessionResult s = Session(c, RadioArgs(c, sequence), dir);
  const Judgement j = JudgeRun(s, c.update, {});
  std::string first;
  const std::size_t breaches = Breaches(s, first);
  std::string problems;
  for (const std::string& p : j.problems) problems += "\n  " + p;
  if (!j.succeeded || !j.problems.empty() || breaches != 0) {
    error = std::string("the clean run of the ") + SequenceName(sequence) +
            " sequence failed (files in " + dir + "):" + problems +
            (breaches != 0 ? "\n  radio: " + first : "") + "\n" + s.err + s.radioErr;
    return false;
  }
  if (!ConversationFromReport(s.report, c.conversations[static_cast<int>(sequence)])) {
    error = "the radio's report of the clean run holds no conversation";
    return false;
  }
  fs::remove_all(dir);
  return true;
}

struct Task {
  std::string name;
  Sequence sequence;
  Fault fault;
  std::string dir;
  bool sweep;
};

}  // namespace

bool RunCampaign(const CampaignSetup& setup, CampaignResult& result, std::string& error) {
  const auto begin = Clock::now();
  Context c{setup, {}, {}, {}, 0, {}};
  fs::create_directories(setup.workDir);
  if (!MakeCampaignImages(setup.workDir, c.update, c.installed, error)) return false;
  c.stampBlock = StampBlockAddress(c.update.image);
  if (!MapConversation(c, Sequence::Full, error) ||
      !MapConversation(c, Sequence::Firmware, error)) {
    return false;
  }

  std::vector<Task> tasks;
  Random seeds(setup.seed);
  for (unsigned i = 0; i < setup.runs; ++i) {
    // Half of the runs on each sequence; each run's fault depends only on the
    // seed and the run's number, not on how the runs are spread over jobs.
    const Sequence sequence = i % 2 == 0 ? Sequence::Full : Sequence::Firmware;
    Random random(seeds.Next());
    const std::string name = "run " + std::to_string(i + 1);
    tasks.push_back({name, sequence, RandomFault(random, c.Of(sequence)),
                     setup.workDir + "/run-" + std::to_string(i + 1), false});
  }
  const Conversation& firmware = c.Of(Sequence::Firmware);
  unsigned stampPacket = 0;
  for (std::size_t k = 0; k < firmware.writes.size(); ++k) {
    if (firmware.writes[k].address == c.stampBlock) stampPacket = static_cast<unsigned>(k + 1);
  }
  if (!setup.stampSweep.empty() && stampPacket == 0) {
    error = "the firmware sequence writes no block at the stamp's block address";
    return false;
  }
  for (unsigned bytes : setup.stampSweep) {
    tasks.push_back({"stamp sweep " + std::to_string(bytes), Sequence::Firmware,
                     RestartFault(firmware, stampPacket, bytes),
                     setup.workDir + "/sweep-" + std::to_string(bytes), true});
  }

  std::vector<RunRecord> records(tasks.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < std::max(1u, setup.jobs); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < tasks.size(); i = next++) {
        const Task& t = tasks[i];
        records[i] = RunOne(c, t.name, t.sequence, t.fault, t.dir);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (std::size_t i = 0; i < tasks.size(); ++i) {
    (tasks[i].sweep ? result.sweep : result.runs).push_back(std::move(records[i]));
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  return true;
}

namespace {

std::string Num(std::size_t n) {
  return std::to_string(n);
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

bool HasProblems(const RunRecord& r) {
  return !r.faulted.problems.empty() || !r.repair.problems.empty();
}

void PrintHeading(std::ostream& out, bool markdown, const std::string& text) {
  out << '\n' << (markdown ? "#### " : "") << text << (markdown ? "\n\n" : "\n");
}

}  // namespace

std::size_t CountFailures(const CampaignResult& result) {
  std::size_t failures = 0;
  for (const auto* list : {&result.runs, &result.sweep}) {
    for (const RunRecord& r : *list) failures += HasProblems(r) ? 1 : 0;
  }
  return failures;
}

void PrintTables(const CampaignSetup& setup, const CampaignResult& result, bool markdown,
                 std::ostream& out) {
  const auto& runs = result.runs;
  std::size_t full = 0;
  for (const RunRecord& r : runs) full += r.sequence == Sequence::Full ? 1 : 0;
  out << (markdown ? "" : "Fault campaign: ") << runs.size() << " runs with one fault each ("
      << full << " on the full sequence, " << runs.size() - full << " on the firmware sequence), "
      << result.sweep.size() << " restarts inside the firmware stamp's block; seed " << setup.seed
      << ", " << setup.jobs << " jobs, " << Seconds(result.seconds) << " s.\n";

  // Faults by kind.
  struct KindCount {
    std::size_t injected = 0, full = 0, succeeded = 0, failed = 0, falseSuccess = 0, hangs = 0,
                crashes = 0, problems = 0;
  };
  std::map<int, KindCount> kinds;
  for (const RunRecord& r : runs) {
    KindCount& k = kinds[static_cast<int>(r.fault.kind)];
    ++k.injected;
    k.full += r.sequence == Sequence::Full ? 1 : 0;
    k.succeeded += r.faulted.succeeded ? 1 : 0;
    k.failed += r.faulted.ended && !r.faulted.succeeded ? 1 : 0;
    k.falseSuccess += r.faulted.falseSuccess || r.repair.falseSuccess ? 1 : 0;
    k.hangs += !r.faulted.ended || (r.repairTried && !r.repair.ended) ? 1 : 0;
    k.crashes += r.faulted.crashed || r.repair.crashed ? 1 : 0;
    k.problems += HasProblems(r) ? 1 : 0;
  }
  PrintHeading(out, markdown, "Faults by kind");
  TextTable byKind({"fault", "runs", "full seq.", "update succeeded", "update failed",
                    "false successes", "hangs", "crashes", "runs with any problem"});
  KindCount total;
  for (int kind = 0; kind < kFaultKinds; ++kind) {
    const KindCount& k = kinds[kind];
    byKind.Add({FaultKindName(static_cast<FaultKind>(kind)), Num(k.injected), Num(k.full),
                Num(k.succeeded), Num(k.failed), Num(k.falseSuccess), Num(k.hangs), Num(k.crashes),
                Num(k.problems)});
    total.injected += k.injected;
    total.full += k.full;
    total.succeeded += k.succeeded;
    total.failed += k.failed;
    total.falseSuccess += k.falseSuccess;
    total.hangs += k.hangs;
    total.crashes += k.crashes;
    total.problems += k.problems;
  }
  byKind.Add({"all", Num(total.injected), Num(total.full), Num(total.succeeded), Num(total.failed),
              Num(total.falseSuccess), Num(total.hangs), Num(total.crashes), Num(total.problems)});
  byKind.Print(out, markdown);

  // Messages.
  std::map<int, std::size_t> faultedMessages, repairMessages;
  for (const RunRecord& r : runs) {
    if (r.faulted.ended) ++faultedMessages[static_cast<int>(r.faulted.message)];
    if (r.repairTried && r.repair.ended) ++repairMessages[static_cast<int>(r.repair.message)];
  }
  PrintHeading(out, markdown, "Outcomes (the message each run ended with)");
  TextTable outcomes({"message", "runs with a fault", "second runs"});
  for (int m = 0; m < kMessages; ++m) {
    if (faultedMessages[m] == 0 && repairMessages[m] == 0) continue;
    outcomes.Add(
        {MessageName(static_cast<Message>(m)), Num(faultedMessages[m]), Num(repairMessages[m])});
  }
  outcomes.Print(out, markdown);

  // Repairs.
  struct RepairCount {
    std::size_t failed = 0, repaired = 0;
    std::map<int, std::size_t> refused;
  };
  std::map<int, RepairCount> repairs;
  for (const RunRecord& r : runs) {
    if (!r.interruption) continue;
    RepairCount& c = repairs[static_cast<int>(*r.interruption)];
    ++c.failed;
    if (r.repair.succeeded) {
      ++c.repaired;
    } else {
      ++c.refused[static_cast<int>(r.repair.message)];
    }
  }
  PrintHeading(out, markdown, "Repairs: a second run from the flash a failed run left behind");
  TextTable repairTable(
      {"interrupted while", "failed runs", "repaired by the second run", "not repaired"});
  for (int i = 0; i < kInterruptions; ++i) {
    const RepairCount& c = repairs[i];
    std::string refused;
    for (const auto& [message, n] : c.refused) {
      refused +=
          (refused.empty() ? "" : ", ") + Num(n) + " " + MessageName(static_cast<Message>(message));
    }
    repairTable.Add({InterruptionName(static_cast<Interruption>(i)), Num(c.failed), Num(c.repaired),
                     refused.empty() ? "0" : refused});
  }
  repairTable.Print(out, markdown);

  if (!result.sweep.empty()) {
    PrintHeading(out, markdown,
                 "Restart inside the firmware stamp's block after N of its data bytes");
    TextTable sweep({"data bytes programmed", "the run", "a second run"});
    std::size_t i = 0;
    while (i < result.sweep.size()) {
      const RunRecord& first = result.sweep[i];
      const std::string a = Outcome(first.faulted);
      const std::string b = first.repairTried ? Outcome(first.repair) : "-";
      std::size_t j = i + 1;
      while (j < result.sweep.size() && Outcome(result.sweep[j].faulted) == a &&
             (result.sweep[j].repairTried ? Outcome(result.sweep[j].repair) : "-") == b &&
             result.sweep[j].fault.restartBytes == result.sweep[j - 1].fault.restartBytes + 1) {
        ++j;
      }
      const unsigned low = first.fault.restartBytes;
      const unsigned high = result.sweep[j - 1].fault.restartBytes;
      sweep.Add({low == high ? Num(low) : Num(low) + " to " + Num(high), a, b});
      i = j;
    }
    sweep.Print(out, markdown);
  }

  // What must be zero.
  std::size_t falseSuccesses = 0, hangs = 0, crashes = 0, problems = 0, breaches = 0;
  double longest = 0, longestRepair = 0;
  for (const auto* list : {&result.runs, &result.sweep}) {
    for (const RunRecord& r : *list) {
      falseSuccesses += (r.faulted.falseSuccess ? 1 : 0) + (r.repair.falseSuccess ? 1 : 0);
      hangs += (!r.faulted.ended ? 1 : 0) + (r.repairTried && !r.repair.ended ? 1 : 0);
      crashes += (r.faulted.crashed ? 1 : 0) + (r.repair.crashed ? 1 : 0);
      breaches += r.repairBreaches;
      problems += HasProblems(r) ? 1 : 0;
      longest = std::max(longest, r.seconds);
      longestRepair = std::max(longestRepair, r.repairSeconds);
    }
  }
  PrintHeading(out, markdown, "Checks");
  TextTable checks({"check", "result"});
  checks.Add({"false successes (must be 0)", Num(falseSuccesses)});
  checks.Add({"hangs (must be 0)", Num(hangs)});
  checks.Add({"crashes (must be 0)", Num(crashes)});
  checks.Add({"rule breaches in second runs (must be 0)", Num(breaches)});
  checks.Add({"runs with any problem (must be 0)", Num(problems)});
  checks.Add({"longest run with a fault, s", Seconds(longest)});
  checks.Add({"longest second run, s", Seconds(longestRepair)});
  checks.Print(out, markdown);

  for (const auto* list : {&result.runs, &result.sweep}) {
    for (const RunRecord& r : *list) {
      if (!HasProblems(r)) continue;
      out << '\n'
          << r.name << " (" << SequenceName(r.sequence) << ", " << r.fault.Describe()
          << "), files in " << r.keptDir << ":\n";
      for (const std::string& p : r.faulted.problems) out << "  " << p << '\n';
      for (const std::string& p : r.repair.problems) out << "  second run: " << p << '\n';
    }
  }
}

}  // namespace rq::campaign
