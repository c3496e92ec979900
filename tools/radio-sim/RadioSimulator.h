#pragma once
// One virtual radio on a pseudo-terminal: it loads its flash, opens the pair,
// announces the device, serves the boot loader's side of the conversation
// until told to stop, and leaves a report and a flash dump behind.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FlashMemory.h"
#include "FlashSetup.h"
#include "Scenario.h"
#include "SimReport.h"

namespace rq {
class PseudoTerminal;
}

namespace rq::sim {

struct SimOptions {
  Scenario scenario;
  FlashSetup flash;
  // A link in the folder the Linux port scan reads (VirtualRadioFolder(), or
  // announceFolder when set), named linkName or radio-<pid>.
  bool announce = true;
  std::string announceFolder;
  std::string linkName;
  std::vector<std::string> extraLinks;  // --link PATH
  // Stop after the first end command that closes a conversation.
  bool once = false;
  std::optional<double> timeLimitSeconds;
  std::string reportPath;  // empty: no report file
  std::string dumpPath;    // empty: no flash dump
  std::ostream* trace = nullptr;
};

enum class StopReason { kEndCommand, kStopRequested, kTimeLimit, kHangUp, kLineLost };
const char* StopReasonName(StopReason reason);

class RadioSimulator {
 public:
  explicit RadioSimulator(SimOptions options);
  ~RadioSimulator();
  RadioSimulator(const RadioSimulator&) = delete;
  RadioSimulator& operator=(const RadioSimulator&) = delete;

  // Prepares the flash, opens the pseudo-terminal and makes the links.
  bool Open(std::string& error);
  const std::string& DevicePath() const { return devicePath_; }

  // Serves requests until the conversation ends (with `once`), the time
  // limit passes, the radio hangs up, or *stop becomes true.
  StopReason Run(const std::atomic<bool>* stop);

  // Closes the line and removes the links. Run does this itself on a hang-up.
  void Close();

  // The report file and the flash dump, when the options ask for them.
  bool WriteOutputs(const std::string& exitReason, std::string& error) const;

  const SimReport& Report() const { return report_; }
  const FlashMemory& Flash() const { return flash_; }
  const SimOptions& Options() const { return options_; }
  std::vector<std::string> LinkPaths() const;
  // 0 when the updater broke no rule, 1 otherwise.
  int ExitCode() const { return report_.violations.empty() ? 0 : 1; }

 private:
  struct Line;
  void LetTheUpdaterReadTheLastReply();
  StopReason Serve(const std::atomic<bool>& stop,
                   std::optional<std::chrono::steady_clock::time_point> deadline);
  SimOptions options_;
  FlashMemory flash_;
  SimReport report_;
  std::string devicePath_;
  std::unique_ptr<Line> line_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace rq::sim
