// Block programming against the virtual radio in wire time: how close the
// updater comes to the time the cable itself needs, and how much processor
// time it spends meanwhile.
//
// The radio (rq-radio-sim --wire-time) paces every byte as a real cable at the
// line's rate and adds its programming time per block, so the fastest possible
// list takes  sum over blocks of (packet + reply bytes) * 11 bits / 19200 baud
// + programming time. The counters report the measured time against that limit
// (wire_ratio) and the updater's processor time as a share of the wall time
// (cpu_percent).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BlockWriter.h"
#include "EraseSteps.h"
#include "RunContext.h"
#include "StepTables.h"
#include "UpdateRun.h"
#include "image/ImageForm.h"
#include "image/LoadImageBuffer.h"
#include "image/StartupCheck.h"
#include "rq/StandInImagePaths.h"
#include "serial/BootPort.h"
#include "support/Subprocess.h"
#include "support/WorkDir.h"

namespace rq {
namespace {

constexpr double kBitsPerByte = 11.0;  // 8N2: start, 8 data, 2 stop
constexpr double kBaud = 19200.0;
constexpr double kReplyBytes = 2.0;
constexpr double kPacketOverheadBytes = 6.0;
constexpr double kProgramMsPerBlock = 2.0;  // given to the radio below

class QuietFrontEnd final : public RunFrontEnd {
 public:
  void SetProgressRange(int, int) override {}
  void SetProgressPos(int) override {}
  void DisableRunControls() override {}
  void EnableRunControls() override {}
  void ShowMessageBox(const std::string&, const std::string&, MessageIcon) override {}
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WireLimitSeconds(const BlockList& blocks) {
  double seconds = 0.0;
  for (const WriteBlock& block : blocks) {
    seconds += (block.count + kPacketOverheadBytes + kReplyBytes) * kBitsPerByte / kBaud;
    seconds += kProgramMsPerBlock / 1000.0;
  }
  return seconds;
}

void BM_BlockProgrammingInWireTime(benchmark::State& state) {
  const auto blockCount = static_cast<std::size_t>(state.range(0));

  FirmwareImage image;
  const std::string text = e2e::ReadFile(kEmbeddedImageSrecPath);
  if (LoadImageBuffer(image, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                      ImageForm::Plain) != 0 ||
      CheckLoadedImage(image) != StartupResult::Ok) {
    state.SkipWithError("the embedded image does not load");
    return;
  }
  // The firmware sequence's lists: the whole low area, then the first blocks
  // of the main area, up to the number asked for.
  const BlockList& low = image.lowAreaBlocks;
  if (low.size() > blockCount || low.size() + image.mainAreaBlocks.size() < blockCount) {
    state.SkipWithError("the image's areas do not fit the number of blocks asked for");
    return;
  }
  const BlockList mainPart(
      image.mainAreaBlocks.begin(),
      image.mainAreaBlocks.begin() + static_cast<long>(blockCount - low.size()));

  const std::string work = e2e::NewWorkDir();
  QuietFrontEnd frontEnd;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;
  bool ok = true;
  for (auto _ : state) {
    // Each round is a new radio that holds firmware, linked and erased as in
    // the firmware sequence; only the two lists are measured.
    e2e::Subprocess radio;
    std::string device;
    ok = ok &&
         radio.Start({RQ_RADIO_SIM_PATH, "--wire-time", "--program-ms",
                      std::to_string(kProgramMsPerBlock), "--no-announce", "--report",
                      work + "/report.json", "--image", kEmbeddedImageSrecPath},
                     work, "radio") &&
         radio.FirstStdoutLine(device, std::chrono::seconds(10));
    CBootPort port;
    port.SetDevicePath(device);
    RunContext context(image, frontEnd, port);
    ok = ok &&
         RunStepTable(kPreCheckSteps.data(), kPreCheckSteps.size(), context, &context.errorCode) ==
             1 &&
         StepEraseTriple(context, nullptr) == 1 && StepErase81F1(context, nullptr) == 1;

    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    ok = ok && WriteBlockList(context, low) == 1 && WriteBlockList(context, mainPart) == 1;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    state.SetIterationTime(wall);
    wallSeconds += wall;
    cpuSeconds += cpu;

    StepEndCommand(context, nullptr);
    StepClosePort(context, nullptr);
    radio.Signal(SIGTERM);
    radio.Wait(std::chrono::seconds(10));
    if (!ok) {
      state.SkipWithError(("the radio refused a step; its report is in " + work).c_str());
      break;
    }
  }
  if (!ok) return;
  std::filesystem::remove_all(work);

  const double rounds = static_cast<double>(state.iterations());
  const double limit = WireLimitSeconds(low) + WireLimitSeconds(mainPart);
  state.counters["blocks"] = static_cast<double>(blockCount);
  state.counters["wire_limit_s"] = limit;
  state.counters["measured_s"] = wallSeconds / rounds;
  state.counters["wire_ratio"] = wallSeconds / rounds / limit;
  state.counters["cpu_percent"] = 100.0 * cpuSeconds / wallSeconds;
}

BENCHMARK(BM_BlockProgrammingInWireTime)
    ->Arg(320)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rq

BENCHMARK_MAIN();
