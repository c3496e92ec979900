#pragma once
// The checks of one update run: that it ended, did not crash, showed the
// message its exit code stands for (and that the fault calls for), released
// the port, sent nothing after its end, and reported success only for a
// radio that holds the whole image.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "CampaignImages.h"
#include "Fault.h"
#include "Session.h"

namespace rq::campaign {

// The message a run ends with, by what it tells the user.
enum class Message {
  Completed,      // "Writing completed."
  General,        // the connections and COM port settings message
  Model,          // "Check Model Name and Market Code."
  OldFirmware,    // the two-line old-firmware message
  VersionFormat,  // "Wrong Version Format."
  BootVersion,    // the boot version message
  PortOpen,       // "The COM port cannot be opened."
  None,           // no message, or more than one
};
constexpr int kMessages = 8;
const char* MessageName(Message message);

// The messages a fault on `fault.target` may lead to, besides success: the
// general message always; the model message when it hits the model code;
// "Wrong Version Format." when it hits the information record of the first
// link (a wrong link key garbles the boot stamp query) or the boot stamp; the
// old-firmware message or "Wrong Version Format." when it hits the firmware
// version reply. After a hang-up the next exchange fails instead, so its
// messages count too.
std::set<Message> MessagesFaultMayCause(const Fault& fault);

struct Judgement {
  bool ended = false;  // within the limit
  bool crashed = false;
  Message message = Message::None;
  bool succeeded = false;  // exit 0 with the completion message
  std::size_t flashMismatches = 0;
  bool falseSuccess = false;
  // Each broken rule, in words; empty when the run kept every one.
  std::vector<std::string> problems;
};

// Judges a run. `allowed` are the failure messages the run may end with
// (empty: a run without a fault, which must succeed).
Judgement JudgeRun(const SessionResult& session, const CampaignImage& image,
                   const std::set<Message>& allowed);

}  // namespace rq::campaign
