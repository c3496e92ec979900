#pragma once
// One end-to-end session: a virtual radio on its own pseudo-terminal, one
// run of rq-update against it, and what both left behind.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "WorkDir.h"
#include "image/FirmwareImage.h"

namespace rq::e2e {

struct SessionResult {
  bool started = false;   // the radio came up and told its device
  bool finished = false;  // rq-update ended within the time limit
  int exitCode = -1;
  std::string out;
  std::string err;
  nlohmann::json report;            // the radio's report
  std::vector<std::uint8_t> flash;  // the radio's 1 MiB flash at the end
  double updateSeconds = 0.0;
};

// Runs rq-update with `updateArgs` (after --port DEVICE) against
// rq-radio-sim started with `simArgs`.
SessionResult RunSession(const std::vector<std::string>& simArgs,
                         const std::vector<std::string>& updateArgs,
                         const std::string& stdinText = "");

// The plain S-record file the build embedded in rq-update.
const std::string& EmbeddedSrecPath();
// That image after the start-up check, as rq-update sees it.
const FirmwareImage& EmbeddedImage();

}  // namespace rq::e2e
