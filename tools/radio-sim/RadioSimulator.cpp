#include "RadioSimulator.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

#include "BootLoader.h"
#include "DeviceLinks.h"
#include "Wire.h"
#include "serial/posix/PseudoTerminal.h"
#include "serial/posix/VirtualRadioFolder.h"

namespace rq::sim {
namespace {

// How long one wait for a request lasts before the stop flag and the time
// limit are looked at again.
constexpr auto kServeSlice = std::chrono::milliseconds(100);
// Closing the pseudo-terminal discards what the updater has not read yet, so
// the last reply (the ACK to the end command) gets this long to be read.
constexpr auto kLingerLimit = std::chrono::seconds(1);
constexpr auto kQueueSettle = std::chrono::milliseconds(20);

}  // namespace

struct RadioSimulator::Line {
  PseudoTerminal pty;
  std::unique_ptr<DeviceLinks> links;
  std::unique_ptr<Wire> wire;
  std::unique_ptr<BootLoader> bootLoader;
  std::vector<std::string> linkPaths;  // kept for the report after Close
  // A slave descriptor opened before the updater can lock the device: it
  // shows how many reply bytes still wait unread on the updater's side.
  int watchFd = -1;
};

const char* StopReasonName(StopReason reason) {
  switch (reason) {
    case StopReason::kEndCommand:
      return "end-command";
    case StopReason::kStopRequested:
      return "stopped";
    case StopReason::kTimeLimit:
      return "time-limit";
    case StopReason::kHangUp:
      return "hang-up";
    case StopReason::kLineLost:
      return "line-lost";
  }
  return "?";
}

RadioSimulator::RadioSimulator(SimOptions options)
    : options_(std::move(options)), line_(std::make_unique<Line>()) {}

RadioSimulator::~RadioSimulator() {
  Close();
}

bool RadioSimulator::Open(std::string& error) {
  ImageLoadSummary summary;
  if (!PrepareFlash(options_.flash, flash_, summary, error)) return false;
  // A slave descriptor of our own keeps the master readable when the updater
  // closes its side, as a radio does not notice a closed port either.
  if (!line_->pty.Open(true, error)) return false;
  const int fd = line_->pty.MasterFd();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  devicePath_ = line_->pty.SlavePath();
  line_->watchFd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);

  line_->links = std::make_unique<DeviceLinks>(devicePath_);
  if (options_.announce) {
    const std::string folder =
        options_.announceFolder.empty() ? VirtualRadioFolder() : options_.announceFolder;
    const std::string name = options_.linkName.empty()
                                 ? "radio-" + std::to_string(static_cast<long>(::getpid()))
                                 : options_.linkName;
    if (!line_->links->AnnounceIn(folder, name, error)) return false;
  }
  for (const auto& path : options_.extraLinks) {
    if (!line_->links->Add(path, error)) return false;
  }
  line_->linkPaths = line_->links->Paths();

  start_ = SimClock::now();
  line_->wire = std::make_unique<Wire>(fd, options_.scenario.pacing.wireTime, nullptr);
  line_->bootLoader = std::make_unique<BootLoader>(options_.scenario, flash_, *line_->wire, fd,
                                                   report_, start_, options_.trace);
  return true;
}

StopReason RadioSimulator::Run(const std::atomic<bool>* stop) {
  const std::atomic<bool> never{false};
  const std::atomic<bool>& stopFlag = stop != nullptr ? *stop : never;
  if (!line_->bootLoader) return StopReason::kLineLost;  // never opened
  // The wire watches the same flag so that long waits end early.
  line_->wire->SetStopFlag(&stopFlag);
  std::optional<SimClock::time_point> deadline;
  if (options_.timeLimitSeconds) {
    deadline = start_ + std::chrono::duration_cast<SimClock::duration>(
                            std::chrono::duration<double>(*options_.timeLimitSeconds));
  }
  const StopReason reason = Serve(stopFlag, deadline);
  line_->wire->SetStopFlag(nullptr);
  // Bytes still unread when the radio stops count as received all the same.
  line_->wire->Drain(SimClock::duration::zero());
  report_.receivedBytes = line_->wire->ReceivedBytes();
  LetTheUpdaterReadTheLastReply();
  if (reason == StopReason::kHangUp) Close();
  return reason;
}

StopReason RadioSimulator::Serve(const std::atomic<bool>& stop,
                                 std::optional<SimClock::time_point> deadline) {
  for (;;) {
    if (stop.load()) return StopReason::kStopRequested;
    SimClock::duration wait = kServeSlice;
    if (deadline) {
      const auto now = SimClock::now();
      if (now >= *deadline) return StopReason::kTimeLimit;
      wait = std::min<SimClock::duration>(wait, *deadline - now);
    }
    const ServeResult result = line_->bootLoader->ServeOne(wait);
    if (result == ServeResult::kHangUp) return StopReason::kHangUp;
    if (result == ServeResult::kLineLost) return StopReason::kLineLost;
    if (options_.once && line_->bootLoader->EndedConversations() > 0) {
      return StopReason::kEndCommand;
    }
  }
}

void RadioSimulator::LetTheUpdaterReadTheLastReply() {
  if (line_->watchFd < 0) return;
  const auto giveUp = SimClock::now() + kLingerLimit;
  // Bytes written to the master reach the slave's queue a moment later.
  std::this_thread::sleep_for(kQueueSettle);
  int unread = 0;
  while (::ioctl(line_->watchFd, FIONREAD, &unread) == 0 && unread > 0 &&
         SimClock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void RadioSimulator::Close() {
  if (line_->links) line_->links->RemoveAll();
  if (line_->watchFd >= 0) ::close(line_->watchFd);
  line_->watchFd = -1;
  line_->pty.Close();
}

std::vector<std::string> RadioSimulator::LinkPaths() const {
  return line_->linkPaths;
}

bool RadioSimulator::WriteOutputs(const std::string& exitReason, std::string& error) const {
  bool ok = true;
  if (!options_.reportPath.empty()) {
    ReportContext context;
    context.device = devicePath_;
    context.links = line_->linkPaths;
    context.exitReason = exitReason;
    context.durationMs =
        std::chrono::duration<double, std::milli>(SimClock::now() - start_).count();
    context.scenario = &options_.scenario;
    context.flashSetup = &options_.flash;
    ok = WriteReportFile(options_.reportPath, report_, context, error);
  }
  if (ok && !options_.dumpPath.empty()) ok = flash_.SaveTo(options_.dumpPath, error);
  return ok;
}

}  // namespace rq::sim
