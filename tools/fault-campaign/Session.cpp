#include "Session.h"

#include <signal.h>

#include <thread>

#include "ChildProcess.h"

namespace rq::campaign {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kRadioStartLimit{10000};
constexpr milliseconds kPoll{25};
// After its message, rq-update must stay silent; the radio would record
// anything it still sent. This long is given to it.
constexpr milliseconds kQuietAfterRun{300};
constexpr milliseconds kExitLimit{5000};
constexpr milliseconds kRadioStopLimit{10000};
// rq-update --repeat asks this once a run is over.
constexpr char kNextRadioQuestion[] = "Connect the next radio and press Enter";

bool FirstLine(const std::string& path, std::string& line, milliseconds limit,
               ChildProcess& child) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const std::string text = ReadWholeFile(path);
    const auto end = text.find('\n');
    if (end != std::string::npos) {
      line = text.substr(0, end);
      return true;
    }
    if (!child.Running()) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

}  // namespace

SessionResult RunSession(const SessionSetup& setup) {
  SessionResult result;
  const std::string& work = setup.workDir;
  const std::string reportPath = work + "/radio.json";
  result.flashPath = work + "/flash.bin";

  ChildProcess radio;
  std::vector<std::string> radioArgv = {setup.simPath, "--no-announce", "--report",
                                        reportPath,    "--dump-flash",  result.flashPath};
  radioArgv.insert(radioArgv.end(), setup.simArgs.begin(), setup.simArgs.end());
  if (!radio.Start(radioArgv, work + "/radio.out", work + "/radio.err") ||
      !FirstLine(work + "/radio.out", result.device, kRadioStartLimit, radio)) {
    radio.Kill();
    result.radioErr = ReadWholeFile(work + "/radio.err");
    return result;
  }
  result.radioStarted = true;

  ChildProcess update;
  const std::string outPath = work + "/update.out";
  const std::string errPath = work + "/update.err";
  const std::vector<std::string> updateArgv = {setup.updatePath, "--port",        result.device,
                                               "--image",        setup.imagePath, "--verbose",
                                               "--repeat"};
  const auto start = Clock::now();
  if (update.Start(updateArgv, outPath, errPath)) {
    const auto deadline = start + setup.runLimit;
    for (;;) {
      if (ReadWholeFile(outPath).find(kNextRadioQuestion) != std::string::npos) {
        result.runEnded = true;
        result.runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        break;
      }
      if (!update.Running()) {
        result.exitedEarly = true;
        break;
      }
      if (Clock::now() >= deadline) {
        result.hang = true;
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
    if (result.runEnded) {
      std::this_thread::sleep_for(kQuietAfterRun);
      result.portHeldAfterRun = update.Holds(result.device);
    }
    update.CloseStdin();
    if (!result.hang && !update.WaitFor(kExitLimit)) result.exitHang = true;
    update.Kill();
    result.exitCode = update.ExitCode();
  }
  result.out = ReadWholeFile(outPath);
  result.err = ReadWholeFile(errPath);

  radio.Signal(SIGTERM);
  if (!radio.WaitFor(kRadioStopLimit)) radio.Kill();
  result.radioErr = ReadWholeFile(work + "/radio.err");
  result.report = nlohmann::json::parse(ReadWholeFile(reportPath), nullptr, false);
  const std::string flash = ReadWholeFile(result.flashPath);
  result.flash.assign(flash.begin(), flash.end());
  return result;
}

}  // namespace rq::campaign
