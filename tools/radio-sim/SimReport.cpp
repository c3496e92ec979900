#include "SimReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HexText.h"

namespace rq::sim {
namespace {

using Json = nlohmann::ordered_json;

Json Optional(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json ScenarioJson(const Scenario& s) {
  Json faults = {
      {"silent", s.faults.silent},
      {"probe_answer_bytes", s.faults.probeAnswerBytes},
      {"nak_write", s.faults.nakWrite},
      {"mute_after_write", s.faults.muteAfterWrite},
      {"hang_up_after_write", s.faults.hangUpAfterWrite},
      {"slow_erase", s.faults.slowErase},
      {"slow_erase_ms", s.faults.slowEraseDelay.count()},
      {"corrupt_reply", s.faults.corruptReply},
      {"corrupt_offset", s.faults.corruptOffset},
      {"drop_reply", s.faults.dropReply},
      {"drop_offset", s.faults.dropWholeReply ? Json("all") : Json(s.faults.dropOffset)},
      {"late_reply", s.faults.lateReply},
      {"late_reply_ms", s.faults.lateReplyDelay.count()},
      {"extra_bytes_before_reply", s.faults.noiseBeforeReply},
      {"extra_bytes_after_reply", s.faults.noiseAfterReply},
      {"extra_bytes", s.faults.noiseBytes},
      {"nak_reply", s.faults.nakReply},
      {"hang_up_after_reply", s.faults.hangUpAfterReply},
      {"restart_in_write", s.faults.restartInWrite},
      {"restart_after_bytes", s.faults.restartAfterBytes},
  };
  return Json{
      {"model_code", HexBytes(s.modelCode.data(), s.modelCode.size())},
      {"info_record", HexBytes(s.infoRecord.data(), s.infoRecord.size())},
      {"answer_rates", s.answerRates},
      {"faults", faults},
      {"restart_ms", s.pacing.restartTime.count()},
      {"request_timeout_ms", s.pacing.requestTimeout.count()},
  };
}

Json FlashSetupJson(const FlashSetup& f) {
  return Json{
      {"flash", f.flashPath.empty() ? Json(nullptr) : Json(f.flashPath)},
      {"image", f.imagePath.empty() ? Json(nullptr) : Json(f.imagePath)},
      {"boot_stamp", f.bootStamp ? Json(*f.bootStamp) : Json(nullptr)},
      {"firmware_stamp", f.firmwareStamp ? Json(*f.firmwareStamp) : Json(nullptr)},
      {"inconsistent_version", f.inconsistentVersion},
  };
}

}  // namespace

std::string WireTimeModelText() {
  return "Each byte takes (1 start bit + data bits + parity bit if any + stop bits) / baud "
         "seconds, from the rate and framing the updater set (8N2: 11 bits; at 19200 baud "
         "1745.45 bytes/s, 0.573 ms a byte). A byte from the updater has arrived one byte time "
         "after the later of: when the radio saw it, and when the byte before it arrived. A reply "
         "starts no earlier than the arrival of the request's last byte (plus the programming "
         "time after a write packet, or the erase time after an erase pair) and no earlier than "
         "the end of the radio's previous reply; each reply byte is handed to the updater when "
         "its last bit has crossed.";
}

std::string ReportJson(const SimReport& report, const ReportContext& context) {
  Json j;
  j["program"] = "rq-radio-sim";
  j["device"] = context.device;
  j["links"] = context.links;
  j["exit_reason"] = context.exitReason;
  j["result"] = report.violations.empty() ? "ok" : "violations";
  j["duration_ms"] = context.durationMs;
  if (context.scenario != nullptr) {
    j["scenario"] = ScenarioJson(*context.scenario);
    const Pacing& p = context.scenario->pacing;
    j["wire_time"] = {
        {"enabled", p.wireTime},
        {"program_ms_per_block", p.programMsPerBlock},
        {"erase_ms_per_pair", p.eraseMsPerPair},
        {"model", WireTimeModelText()},
    };
  }
  if (context.flashSetup != nullptr) j["flash_setup"] = FlashSetupJson(*context.flashSetup);

  Json violations = Json::array();
  for (const auto& v : report.violations) {
    violations.push_back({{"t_ms", v.tMs}, {"state", v.state}, {"text", v.text}});
  }
  j["violations"] = violations;

  Json requests = Json::array();
  for (const auto& r : report.requests) {
    Json item = {{"t_ms", r.tMs},        {"state", r.state}, {"name", r.name},
                 {"request", r.request}, {"line", r.line},   {"key", r.key},
                 {"outcome", r.outcome}};
    if (r.replyNumber != 0) {
      item["reply"] = r.reply;
      item["reply_number"] = r.replyNumber;
      item["reply_done_ms"] = r.replyDoneMs;
    }
    requests.push_back(item);
  }
  j["requests"] = requests;

  Json writes = Json::array();
  for (const auto& w : report.writes) {
    writes.push_back({{"t_ms", w.tMs},
                      {"address", w.address},
                      {"count", w.count},
                      {"programmed", w.programmed},
                      {"outcome", w.outcome}});
  }
  j["writes"] = writes;

  Json keys = Json::array();
  for (const auto& k : report.keys) {
    keys.push_back({{"t_ms", k.tMs},
                    {"conversation", k.conversation},
                    {"clock", k.clock},
                    {"record_sum", k.recordSum},
                    {"key", k.key}});
  }
  j["link_keys"] = keys;

  Json notes = Json::array();
  for (const auto& n : report.notes) notes.push_back({{"t_ms", n.tMs}, {"text", n.text}});
  j["notes"] = notes;

  const SimTimings& t = report.timings;
  j["timings"] = {
      {"first_probe_ms", Optional(t.firstProbeMs)},
      {"first_answer_ms", Optional(t.firstAnswerMs)},
      {"first_key_ms", Optional(t.firstKeyMs)},
      {"first_erase_ms", Optional(t.firstEraseMs)},
      {"first_write_ms", Optional(t.firstWriteMs)},
      {"last_write_reply_ms", Optional(t.lastWriteReplyMs)},
      {"last_end_ms", Optional(t.lastEndMs)},
      {"programmed_bytes", t.programmedBytes},
  };
  j["conversations_ended"] = report.conversationsEnded;
  j["restarts"] = report.restarts;
  j["received_bytes"] = report.receivedBytes;
  return j.dump(2) + "\n";
}

bool WriteReportFile(const std::string& path, const SimReport& report, const ReportContext& context,
                     std::string& error) {
  std::ofstream file(path, std::ios::trunc);
  if (file) file << ReportJson(report, context);
  if (file) file.close();
  if (!file) {
    error = "cannot write the report " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace rq::sim
