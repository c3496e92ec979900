#pragma once
// The campaign: a few hundred update runs against virtual radios, each with
// one fault, half of them on the full sequence, and after each failed run a
// second run against a radio that starts from the flash the failure left.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CampaignImages.h"
#include "Conversation.h"
#include "Fault.h"
#include "Interruption.h"
#include "Judgement.h"

namespace rq::campaign {

struct CampaignSetup {
  std::string simPath;
  std::string updatePath;
  std::string workDir;
  unsigned runs = 300;
  std::uint64_t seed = 1;
  unsigned jobs = 4;
  std::vector<unsigned> stampSweep;  // data bytes before a restart in the stamp's block
  bool keepAll = false;              // keep every run's files, not only those of problems
  std::ostream* progress = nullptr;  // one line per run
};

struct RunRecord {
  std::string name;  // "run 17", "stamp sweep 12"
  Sequence sequence = Sequence::Firmware;
  Fault fault;
  Judgement faulted;
  double seconds = 0;
  std::optional<Interruption> interruption;  // when the faulted run failed
  bool repairTried = false;
  Judgement repair;
  double repairSeconds = 0;
  std::size_t repairBreaches = 0;  // rules the updater broke in the fault-free second run
  std::string keptDir;             // the run's files, kept when something was wrong
};

struct CampaignResult {
  std::vector<RunRecord> runs;   // the random faults
  std::vector<RunRecord> sweep;  // the restarts inside the stamp's block
  double seconds = 0;
};

// Runs the two clean runs that map the conversations, then every run.
// Returns false (with `error`) when the setup itself fails.
bool RunCampaign(const CampaignSetup& setup, CampaignResult& result, std::string& error);

// The tables; `markdown` writes them as Markdown tables.
void PrintTables(const CampaignSetup& setup, const CampaignResult& result, bool markdown,
                 std::ostream& out);

// Everything that must be zero: false successes, hangs, crashes, and runs
// that broke any other rule of the judgement.
std::size_t CountFailures(const CampaignResult& result);

}  // namespace rq::campaign
