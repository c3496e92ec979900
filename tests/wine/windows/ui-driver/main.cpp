// rq-wine-driver: plays one scenario on the Windows program as a user would
// (looks at its windows, clicks its buttons, reads its message boxes) and
// says what it saw, one check a line. Exit code 0 when every check passed.
//
//   rq-wine-driver SCENARIO PROGRAM.exe [--failure-shot FILE.bmp] [--shots FOLDER]

#include <cstdio>
#include <cstring>
#include <string>

#include "CheckLog.h"
#include "Scenario.h"
#include "WindowsPath.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: rq-wine-driver SCENARIO PROGRAM.exe [--failure-shot FILE.bmp] "
               "[--shots FOLDER]\nscenarios:");
  for (const std::string& name : rqwine::ScenarioNames()) std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const rqwine::Scenario* scenario = rqwine::FindScenario(argv[1]);
  if (scenario == nullptr) {
    std::fprintf(stderr, "rq-wine-driver: no scenario %s\n", argv[1]);
    return Usage();
  }
  rqwine::CheckLog log;
  std::string shots;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--failure-shot") == 0 && i + 1 < argc) {
      log.SetFailureShot(rqwine::WindowsPath(argv[++i]));
    } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
      shots = argv[++i];
    } else {
      return Usage();
    }
  }
  rqwine::PlayScenario(*scenario, argv[2], shots, log);
  std::printf("%s: %d check(s) failed\n", scenario->name.c_str(), log.Failures());
  return log.Failures() == 0 ? 0 : 1;
}
