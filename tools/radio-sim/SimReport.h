#pragma once
// What the virtual radio saw: every request in order, every rule the updater
// broke, the write packets, the link keys and the times things happened.
// Written as JSON when the radio stops.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FlashSetup.h"
#include "Scenario.h"

namespace rq::sim {

struct ViolationRecord {
  double tMs = 0;     // since the radio started
  std::string state;  // where the conversation stood
  std::string text;
};

struct RequestRecord {
  double tMs = 0;            // when the first byte was read
  std::string state;         // conversation state before the request
  std::string name;          // "probe", "raise-baud", "write", ...
  std::string request;       // bytes before scrambling, in hex (a write packet: its header)
  std::string line;          // rate and framing the updater had set, e.g. "19200 8N2"
  int key = 0;               // link key in force
  std::string reply;         // bytes before scrambling, in hex; empty when nothing was sent
  unsigned replyNumber = 0;  // 1, 2, ... in the order replies were sent; 0: none
  double replyDoneMs = 0;    // when the reply's last byte was handed over
  std::string outcome;       // "ok", "refused", "ignored", "withheld", "late", "corrupted"
};

struct WriteRecord {
  double tMs = 0;
  std::uint32_t address = 0;
  unsigned count = 0;
  bool programmed = false;
  std::string outcome;  // "programmed", "refused: ...", "refused (fault)"
};

struct KeyRecord {
  double tMs = 0;
  unsigned conversation = 0;
  std::uint8_t clock = 0;
  std::uint8_t recordSum = 0;  // low 8 bits of the sum of record bytes 24..35
  std::uint8_t key = 0;
};

struct NoteRecord {
  double tMs = 0;
  std::string text;
};

struct SimTimings {
  std::optional<double> firstProbeMs, firstAnswerMs, firstKeyMs, firstEraseMs, firstWriteMs,
      lastWriteReplyMs, lastEndMs;
  std::uint64_t programmedBytes = 0;
};

struct SimReport {
  std::vector<ViolationRecord> violations;
  std::vector<RequestRecord> requests;
  std::vector<WriteRecord> writes;
  std::vector<KeyRecord> keys;
  std::vector<NoteRecord> notes;
  SimTimings timings;
  unsigned conversationsEnded = 0;
  unsigned restarts = 0;
  // Bytes that came from the updater over the radio's whole run, including
  // those dropped as noise or while restarting.
  std::uint64_t receivedBytes = 0;
};

// Everything around the report that the JSON also states.
struct ReportContext {
  std::string device;
  std::vector<std::string> links;
  std::string
      exitReason;  // "end-command", "signal", "time-limit", "hang-up", "stopped", "line-lost"
  double durationMs = 0;
  const Scenario* scenario = nullptr;
  const FlashSetup* flashSetup = nullptr;
};

std::string ReportJson(const SimReport& report, const ReportContext& context);
bool WriteReportFile(const std::string& path, const SimReport& report, const ReportContext& context,
                     std::string& error);

// The pacing rules as one paragraph, for --help and the report.
std::string WireTimeModelText();

}  // namespace rq::sim
