#include "UpdateSession.h"

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "Subprocess.h"
#include "WorkDir.h"
#include "image/ImageForm.h"
#include "image/LoadImageBuffer.h"
#include "image/StartupCheck.h"
#include "rq/StandInImagePaths.h"

namespace rq::e2e {
namespace {

constexpr std::chrono::seconds kRadioStartLimit{10};
constexpr std::chrono::seconds kUpdateLimit{120};
constexpr std::chrono::seconds kRadioStopLimit{10};

}  // namespace

const std::string& EmbeddedSrecPath() {
  static const std::string path = kEmbeddedImageSrecPath;
  return path;
}

const FirmwareImage& EmbeddedImage() {
  static const FirmwareImage image = [] {
    FirmwareImage loaded;
    const std::string text = ReadFile(EmbeddedSrecPath());
    if (LoadImageBuffer(loaded, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                        ImageForm::Plain) != 0 ||
        CheckLoadedImage(loaded) != StartupResult::Ok) {
      throw std::runtime_error("the embedded image does not pass its own start-up check");
    }
    return loaded;
  }();
  return image;
}

SessionResult RunSession(const std::vector<std::string>& simArgs,
                         const std::vector<std::string>& updateArgs, const std::string& stdinText) {
  SessionResult result;
  const std::string work = NewWorkDir();
  const std::string reportPath = work + "/report.json";
  const std::string flashPath = work + "/flash.bin";

  Subprocess radio;
  std::vector<std::string> radioArgv = {RQ_RADIO_SIM_PATH, "--no-announce", "--report",
                                        reportPath,        "--dump-flash",  flashPath};
  radioArgv.insert(radioArgv.end(), simArgs.begin(), simArgs.end());
  std::string device;
  if (!radio.Start(radioArgv, work, "radio") || !radio.FirstStdoutLine(device, kRadioStartLimit)) {
    result.err = radio.Stderr();
    return result;
  }
  result.started = true;

  Subprocess update;
  std::vector<std::string> updateArgv = {RQ_UPDATE_PATH, "--port", device};
  updateArgv.insert(updateArgv.end(), updateArgs.begin(), updateArgs.end());
  const auto begin = std::chrono::steady_clock::now();
  if (update.Start(updateArgv, work, "update", stdinText)) {
    result.finished = update.Wait(kUpdateLimit);
  }
  result.updateSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  result.exitCode = update.ExitCode();
  result.out = update.Stdout();
  result.err = update.Stderr();

  radio.Signal(SIGTERM);
  radio.Wait(kRadioStopLimit);
  const std::string report = ReadFile(reportPath);
  result.report = nlohmann::json::parse(report, nullptr, false);
  const std::string flash = ReadFile(flashPath);
  result.flash.assign(flash.begin(), flash.end());
  std::filesystem::remove_all(work);
  return result;
}

}  // namespace rq::e2e
