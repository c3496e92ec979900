// rq-update: programs the firmware of an RQ-5810/RQ-6810 radio from the
// command line, with the same conversation, checks and messages as the
// desktop program.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "ConsoleFrontEnd.h"
#include "ExitCodes.h"
#include "OpenFailureAdvice.h"
#include "PortArgument.h"
#include "RunContext.h"
#include "RunTargets.h"
#include "Terminal.h"
#include "UpdateImage.h"
#include "UpdateRun.h"
#include "serial/BootPort.h"
#include "serial/PortDiscovery.h"
#include "serial/SerialPortList.h"
#include "serial/SerialTrace.h"

#ifndef RQ_UPDATER_VERSION
#define RQ_UPDATER_VERSION "0.0.0"
#endif

namespace {

using namespace rq;
using namespace rq::updatetool;

struct Options {
  std::string port;
  std::string imageFile;
  bool listPorts = false;
  bool repeat = false;
  bool verbose = false;
};

int ListPorts() {
  for (const PortInfo& info : ListSerialPorts()) {
    std::string line = "COM " + std::to_string(info.number) + "\t" + info.devicePath;
    if (!info.description.empty()) line += "\t" + info.description;
    if (!info.usbId.empty()) line += "\t" + info.usbId;
    std::printf("%s\n", line.c_str());
  }
  return kExitOk;
}

// Without --port, the port the desktop program would preselect: the first
// usable one of the scan.
class FirstPortList final : public PortList {
 public:
  int AddItem(const std::string& /*text*/, int number) override {
    numbers_.push_back(number);
    return static_cast<int>(numbers_.size()) - 1;
  }
  void SelectItem(int index) override { selected_ = numbers_.at(static_cast<std::size_t>(index)); }
  int SelectedNumber() override { return selected_; }
  void Disable() override {}

 private:
  std::vector<int> numbers_;
  int selected_ = -1;
};

bool SelectPort(const std::string& argument, CBootPort& port) {
  if (argument.empty()) {
    FirstPortList list;
    std::uint8_t selected = 0;
    ScanPorts(list, port, selected);
    return true;
  }
  const PortArgument parsed = ParsePortArgument(argument);
  if (!parsed.valid) return false;
  if (parsed.devicePath.empty()) {
    port.SetPortNumber(parsed.number);
  } else {
    port.SetDevicePath(parsed.devicePath);
  }
  return true;
}

bool AskForNextRadio() {
  std::printf("\nConnect the next radio and press Enter (Ctrl-D to stop).\n");
  std::fflush(stdout);
  int c = 0;
  while ((c = std::getchar()) != EOF && c != '\n') {
  }
  return c == '\n';
}

}  // namespace

static int Main(int argc, char** argv) {
  Options options;
  CLI::App app{"Updates the firmware of an RQ-5810/RQ-6810 radio over a serial cable.",
               "rq-update"};
  app.set_version_flag("--version", std::string("rq-update Ver. ") + RQ_UPDATER_VERSION);
  app.add_option("--port", options.port,
                 "the radio's port: COM3, 3, or a device path such as /dev/ttyUSB0 "
                 "(default: the first usable port)");
  CLI::Option* list =
      app.add_flag("--list-ports", options.listPorts, "list the serial ports and exit");
  app.add_option("--image", options.imageFile,
                 "program this plain S-record file instead of the image carried inside")
      ->check(CLI::ExistingFile);
  app.add_flag("--repeat", options.repeat, "update one radio after another, with Enter between");
  app.add_flag("--verbose", options.verbose, "trace each step and each byte on the wire to stderr");
  list->excludes("--port", "--image", "--repeat");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUsage;
  }
  if (options.listPorts) return ListPorts();

  FirmwareImage image;
  std::string refusal;
  const int imageResult = LoadUpdateImage(options.imageFile, image, refusal);
  if (imageResult != kExitOk) {
    std::fprintf(stderr, "Error: %s\n", refusal.c_str());
    return imageResult;
  }

  CBootPort& port = TheBootPort();
  std::unique_ptr<TracingSerialBackend> trace;
  if (options.verbose) {
    trace = std::make_unique<TracingSerialBackend>(
        PlatformSerialBackend(), [](const SerialTraceEvent& event) {
          std::fprintf(stderr, "rq-update: %s\n", FormatTraceEvent(event).c_str());
        });
    port.SetBackend(*trace);
  }
  if (!SelectPort(options.port, port)) {
    std::fprintf(stderr, "rq-update: --port %s: not a port number (1 to 255) or a device path\n",
                 options.port.c_str());
    return kExitUsage;
  }

  ConsoleOptions console;
  console.terminal = IsTerminal(stdout);
  console.width = console.terminal ? TerminalColumns(stdout) : 80;
  console.verbose = options.verbose;
  ConsoleFrontEnd frontEnd(stdout, stderr, image, console);
  RunContext context(image, frontEnd, port);
  RunTargets targets(context);
  if (!targets.Ready()) {
    std::fprintf(stderr, "rq-update: cannot make the windows the update reports through\n");
    return kExitFailedWithoutCode;
  }

  int exitCode = kExitOk;
  do {
    std::printf("Updating the radio on %s ...\n", port.DeviceName().c_str());
    std::fflush(stdout);
    const int result = RunUpdate(context);
    if (result != 1 && context.errorCode == ERR_PORT_OPEN) {
      std::fprintf(stderr, "%s\n",
                   OpenFailureAdvice(port.LastOpenFailure(), port.DeviceName()).c_str());
    }
    exitCode = ExitCodeForRun(result, context.errorCode);
  } while (options.repeat && AskForNextRadio());
  return exitCode;
}

int main(int argc, char** argv) {
  // Nothing is thrown on purpose; whatever still escapes (an option set up
  // wrongly, a failing allocation) ends the program with a message instead
  // of an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "rq-update: unexpected error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "rq-update: unexpected error\n");
  }
  return kExitInternal;
}
