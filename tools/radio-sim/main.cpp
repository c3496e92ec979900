// rq-radio-sim: a virtual RQ-5810/RQ-6810 radio on a pseudo-terminal, for
// trying the updater without a radio, for its end-to-end tests and for
// measuring it against the speed of a real cable.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>

#include "RadioSimulator.h"

namespace {

using rq::sim::Milliseconds;

constexpr int kExitUsage = 2;

std::atomic<bool> gStop{false};
volatile sig_atomic_t gSignal = 0;

void OnSignal(int number) {
  gSignal = number;
  gStop.store(true);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseInfoRecord(const std::string& text, std::array<std::uint8_t, 40>& record) {
  std::string digits;
  for (char c : text) {
    if (c != ' ' && c != ':') digits += c;
  }
  if (digits.size() != 2 * record.size()) return false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const int high = HexDigit(digits[2 * i]);
    const int low = HexDigit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    record[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return true;
}

// Breaks a paragraph into lines of at most `width` characters.
std::string Wrap(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line + "\n";
}

// "J" or "J:X" with J from 1; X keeps `second` when absent.
bool ParseNumberAndOption(const std::string& text, unsigned& first, unsigned& second) {
  unsigned a = 0;
  unsigned b = 0;
  char extra = 0;
  const int n = std::sscanf(text.c_str(), "%u:%u%c", &a, &b, &extra);
  if ((n != 1 && n != 2) || a == 0) return false;
  if (n == 1 && text.find(':') != std::string::npos) return false;
  first = a;
  if (n == 2) second = b;
  return true;
}

bool ParseCorruptReply(const std::string& text, rq::sim::Faults& faults) {
  faults.corruptOffset = 0;
  return ParseNumberAndOption(text, faults.corruptReply, faults.corruptOffset);
}

bool ParseDropReply(const std::string& text, rq::sim::Faults& faults) {
  const std::string all = ":all";
  if (text.size() > all.size() && text.compare(text.size() - all.size(), all.size(), all) == 0) {
    unsigned ignored = 0;
    faults.dropWholeReply = true;
    return ParseNumberAndOption(text.substr(0, text.size() - all.size()), faults.dropReply,
                                ignored);
  }
  faults.dropOffset = 0;
  return ParseNumberAndOption(text, faults.dropReply, faults.dropOffset);
}

bool ParseLateReply(const std::string& text, rq::sim::Faults& faults) {
  unsigned delayMs = 0;
  if (text.find(':') == std::string::npos ||
      !ParseNumberAndOption(text, faults.lateReply, delayMs)) {
    return false;
  }
  faults.lateReplyDelay = rq::sim::Milliseconds(delayMs);
  return true;
}

const char kFooter[] = R"(
The radio:
  It answers the probe "QPRMX  " only at its answer rates and only at 8N2, then
  expects 0x12 0xF2 at 9600 baud and everything after it at 19200 baud 8N2.
  The link key (clock byte XOR the low 8 bits of the sum of information record
  bytes 24..35) scrambles every byte after the ACK exchange that follows the
  clock byte. Every rule the updater breaks is recorded as a violation and,
  where a reply is due, answered with NAK (0x15).
  Without options it is a radio with boot loader V1.04.00 and blank firmware
  (the updater then runs its full sequence), model ZR6094, market 38.

Flash (1 MiB, blank = 0xFF, programming only clears bits):
  0x81 0xF1 erases 0x10000-0x13FFF        0x83 0xF3 erases 0x80000-0xDFFFF
  0x82 0xF2 erases 0x00000-0x0FFFF and 0x14000-0x7FFFF
  0x84 0xF4 erases 0xE0000-0xEFFFF        0xF0000-0xFFFFF: the boot loader
  0x93 0xF1 copies 0xE0000-0xEFFFF to 0xF0000-0xFFFFF and restarts the boot
  loader (key 0, a new baud hunt after --restart-ms).
  The boot stamp reply is the 10 flash bytes at 0xFA00A; the firmware version
  reply is the 32 flash bytes at 0xC21C0 (stamp at 0xC21D2, copy at 0xC21C9).

Counting for the faults: write packets and erase pairs are counted from 1 over
the radio's whole run. Replies are numbered from 1 in the order sent, one number
per request answered (a probe answer, the ten ACKs, the ACK of an exchange:
one reply each); the report shows each request's reply_number. A request
refused with --nak-reply takes the number of the reply it would have had. A
radio restarted by --restart-in-write needs --restart-ms, as after 0x93 0xF1,
and then waits for a new baud hunt; what the updater sends meanwhile is lost.
--flash starts the radio from the flash that an earlier run left behind.

--once: the radio stops after the first end command (0x45) that closes a
conversation: answered with ACK on a link, or heard while no link was made
(after a failed hunt). The restart after 0x93 0xF1 does not end a conversation,
and a refused boot loader (no end command follows) leaves it open.

Output: the device path on the first line of standard output; a symbolic link
to it in the virtual radio folder ($XDG_RUNTIME_DIR/rq-radio or
/tmp/rq-radio-<uid>), removed on exit; messages on standard error.
Stops on SIGTERM, SIGINT, --time-limit, --once, or a hang-up fault, then
writes --report and --dump-flash.

Exit status: 0 no violation, 1 violations (listed in the report and on
standard error), 2 bad options, a setup failure or an unexpected error.
)";

}  // namespace

static int Main(int argc, char** argv) {
  rq::sim::SimOptions options;
  rq::sim::Scenario& scenario = options.scenario;

  std::string model = "ZR6094";
  std::string market = "38";
  std::string infoRecord;
  std::string bootStamp;
  std::string firmwareStamp;
  std::string imageForm = "auto";
  std::vector<std::uint32_t> rates;
  std::string corrupt;
  std::string drop;
  std::string late;
  std::string extraBefore;
  std::string extraAfter;
  std::string restartInWrite;
  double slowEraseMs = 3000;
  double restartMs = 1000;
  double requestTimeoutMs = 1000;
  double timeLimit = 0;
  bool noAnnounce = false;
  bool verbose = false;

  CLI::App app{
      "rq-radio-sim: a virtual RQ-5810/RQ-6810 radio (its boot loader) on a "
      "pseudo-terminal."};
  app.footer(std::string(kFooter) + "\n" +
             Wrap("Wire time (--wire-time): " + rq::sim::WireTimeModelText(), 80));
  app.get_formatter()->column_width(34);

  app.add_option("--model", model, "Model identifier, up to 6 characters")
      ->capture_default_str()
      ->group("Identity");
  app.add_option("--market", market,
                 "Market code: 38, A (sent as \"A\" and 0x00), or any 2 other characters")
      ->capture_default_str()
      ->group("Identity");
  app.add_option("--info-record", infoRecord,
                 "The 40-byte information record as 80 hex digits (default: bytes whose key "
                 "sum exceeds 255)")
      ->group("Identity");
  app.add_option("--boot-version", bootStamp,
                 "Boot loader stamp, 8 characters, written at 0xFA00A (default: the image's, "
                 "else V1.04.00)")
      ->group("Identity");
  app.add_option("--firmware-version", firmwareStamp,
                 "Firmware stamp, 8 characters, written at 0xC21D2 with its copy at 0xC21C9; "
                 "or \"blank\" (default: the image's, else blank)")
      ->group("Identity");
  app.add_flag("--inconsistent-version", options.flash.inconsistentVersion,
               "Make the copy at 0xC21C9 disagree with the stamp at 0xC21D2")
      ->group("Identity");
  app.add_option("--flash", options.flash.flashPath,
                 "Start from this 1 MiB flash dump (as written by --dump-flash); the options "
                 "below apply on top of it")
      ->check(CLI::ExistingFile)
      ->group("Identity");
  app.add_option("--image", options.flash.imagePath, "Load an S-record image into the flash first")
      ->check(CLI::ExistingFile)
      ->group("Identity");
  app.add_option("--image-form", imageForm, "Form of --image")
      ->check(CLI::IsMember({"auto", "plain", "scrambled"}))
      ->capture_default_str()
      ->group("Identity");

  app.add_option("--rates", rates, "Rates at which the probe is answered (default 9600)")
      ->delimiter(',')
      ->check(CLI::IsMember({1200, 2400, 4800, 9600, 19200, 38400, 57600}))
      ->group("Line");

  app.add_flag("--silent", scenario.faults.silent, "Never answer anything")->group("Faults");
  app.add_option("--probe-bytes", scenario.faults.probeAnswerBytes,
                 "Bytes sent in answer to the probe: 2, or 1 to send only the first")
      ->check(CLI::Range(1, 2))
      ->capture_default_str()
      ->group("Faults");
  app.add_option("--nak-write", scenario.faults.nakWrite,
                 "Refuse the K-th write packet with NAK (flash unchanged)")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--mute-after-write", scenario.faults.muteAfterWrite,
                 "Answer the K-th write packet, then answer nothing more")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--hang-up-after-write", scenario.faults.hangUpAfterWrite,
                 "Answer the K-th write packet, then close the line, remove the links, exit")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--slow-erase", scenario.faults.slowErase,
                 "Answer the J-th erase pair only after --slow-erase-ms")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--slow-erase-ms", slowEraseMs, "Delay for --slow-erase")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str()
      ->group("Faults");
  app.add_option("--corrupt-reply", corrupt,
                 "J or J:OFFSET: flip every bit of byte OFFSET (default 0) of the J-th reply")
      ->group("Faults");
  app.add_option("--drop-reply", drop,
                 "J, J:OFFSET or J:all: byte OFFSET (default 0), or all, of the J-th reply never "
                 "reaches the updater")
      ->group("Faults");
  app.add_option("--late-reply", late,
                 "J:MS: send the J-th reply MS milliseconds after its request")
      ->group("Faults");
  app.add_option("--extra-bytes-before", extraBefore,
                 "J or J:N: N extra bytes (default 1, reading 0x00 under the link key) reach the "
                 "updater just before the J-th reply")
      ->group("Faults");
  app.add_option("--extra-bytes-after", extraAfter, "J or J:N: the same just after the J-th reply")
      ->group("Faults");
  app.add_option("--nak-reply", scenario.faults.nakReply,
                 "Refuse the request of the J-th reply with NAK, in the shape of its reply, "
                 "without carrying it out")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--hang-up-after-reply", scenario.faults.hangUpAfterReply,
                 "Send the J-th reply, then close the line, remove the links and exit")
      ->check(CLI::PositiveNumber)
      ->group("Faults");
  app.add_option("--restart-in-write", restartInWrite,
                 "K or K:BYTES: restart while the K-th write packet comes in, after programming "
                 "its first BYTES (default 0) data bytes; the rest of the packet is lost")
      ->group("Faults");

  app.add_flag("--wire-time", scenario.pacing.wireTime,
               "Pace both directions as a real cable at the line's rate (model below)")
      ->group("Timing");
  app.add_option("--program-ms", scenario.pacing.programMsPerBlock,
                 "Flash programming time per write packet, with --wire-time")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str()
      ->group("Timing");
  app.add_option("--erase-ms", scenario.pacing.eraseMsPerPair,
                 "Flash erase time per erase pair, with --wire-time")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str()
      ->group("Timing");
  app.add_option("--restart-ms", restartMs,
                 "Time the boot loader needs after 0x93 0xF1; bytes arriving meanwhile are "
                 "lost and recorded as a violation")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str()
      ->group("Timing");
  app.add_option("--request-timeout-ms", requestTimeoutMs,
                 "Longest wait for the rest of a request once its first byte came")
      ->check(CLI::PositiveNumber)
      ->capture_default_str()
      ->group("Timing");

  app.add_flag("--once", options.once, "Stop after the end command that closes a conversation")
      ->group("Run");
  app.add_option("--time-limit", timeLimit, "Stop after this many seconds")
      ->check(CLI::PositiveNumber)
      ->group("Run");
  app.add_option("--report", options.reportPath, "Write a JSON report here on exit")->group("Run");
  app.add_option("--dump-flash", options.dumpPath, "Write the 1 MiB flash here on exit")
      ->group("Run");
  app.add_option("--link", options.extraLinks, "Also make a symbolic link to the device here")
      ->group("Run");
  app.add_option("--name", options.linkName,
                 "Name of the link in the virtual radio folder (default radio-<pid>)")
      ->group("Run");
  app.add_flag("--no-announce", noAnnounce, "Make no link in the virtual radio folder")
      ->group("Run");
  app.add_flag("-v,--verbose", verbose, "Show every request and reply on standard error")
      ->group("Run");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitUsage;
  }

  auto usage = [](const std::string& text) {
    std::cerr << "rq-radio-sim: " << text << "\n";
    return kExitUsage;
  };
  if (model.empty() || model.size() > 6) return usage("--model takes 1 to 6 characters");
  for (std::size_t i = 0; i < 6; ++i) {
    scenario.modelCode[i] = i < model.size() ? static_cast<std::uint8_t>(model[i]) : 0x00;
  }
  if (market == "A") {
    scenario.modelCode[6] = 'A';
    scenario.modelCode[7] = 0x00;
  } else if (market.size() == 2) {
    scenario.modelCode[6] = static_cast<std::uint8_t>(market[0]);
    scenario.modelCode[7] = static_cast<std::uint8_t>(market[1]);
  } else {
    return usage("--market takes 38, A, or 2 characters");
  }
  if (!infoRecord.empty() && !ParseInfoRecord(infoRecord, scenario.infoRecord)) {
    return usage("--info-record takes exactly 80 hex digits");
  }
  if (!bootStamp.empty()) options.flash.bootStamp = bootStamp;
  if (!firmwareStamp.empty()) options.flash.firmwareStamp = firmwareStamp;
  options.flash.imageForm = imageForm == "plain"       ? rq::sim::ImageForm::kPlain
                            : imageForm == "scrambled" ? rq::sim::ImageForm::kScrambled
                                                       : rq::sim::ImageForm::kAuto;
  if (!rates.empty()) scenario.answerRates = rates;
  if (!corrupt.empty() && !ParseCorruptReply(corrupt, scenario.faults)) {
    return usage("--corrupt-reply takes J or J:OFFSET with J from 1");
  }
  if (!drop.empty() && !ParseDropReply(drop, scenario.faults)) {
    return usage("--drop-reply takes J, J:OFFSET or J:all with J from 1");
  }
  if (!late.empty() && !ParseLateReply(late, scenario.faults)) {
    return usage("--late-reply takes J:MS with J from 1");
  }
  if (!extraBefore.empty() && !ParseNumberAndOption(extraBefore, scenario.faults.noiseBeforeReply,
                                                    scenario.faults.noiseBytes)) {
    return usage("--extra-bytes-before takes J or J:N with J from 1");
  }
  if (!extraAfter.empty() && !ParseNumberAndOption(extraAfter, scenario.faults.noiseAfterReply,
                                                   scenario.faults.noiseBytes)) {
    return usage("--extra-bytes-after takes J or J:N with J from 1");
  }
  if (scenario.faults.noiseBytes == 0 || scenario.faults.noiseBytes > 64) {
    return usage("extra bytes: N goes from 1 to 64");
  }
  if (!restartInWrite.empty() &&
      !ParseNumberAndOption(restartInWrite, scenario.faults.restartInWrite,
                            scenario.faults.restartAfterBytes)) {
    return usage("--restart-in-write takes K or K:BYTES with K from 1");
  }
  scenario.faults.slowEraseDelay = Milliseconds(static_cast<long>(slowEraseMs));
  scenario.pacing.restartTime = Milliseconds(static_cast<long>(restartMs));
  scenario.pacing.requestTimeout = Milliseconds(static_cast<long>(requestTimeoutMs));
  if (timeLimit > 0) options.timeLimitSeconds = timeLimit;
  options.announce = !noAnnounce;
  if (verbose) options.trace = &std::cerr;

  InstallSignalHandlers();
  rq::sim::RadioSimulator sim(options);
  std::string error;
  if (!sim.Open(error)) return usage(error);

  std::cout << sim.DevicePath() << std::endl;  // first line, flushed: scripts read it
  std::cerr << "rq-radio-sim: virtual radio on " << sim.DevicePath();
  for (const auto& link : sim.LinkPaths()) std::cerr << ", linked as " << link;
  std::cerr << "\nrq-radio-sim: answers the probe at";
  for (auto rate : scenario.answerRates) std::cerr << ' ' << rate;
  std::cerr << " baud" << (scenario.pacing.wireTime ? ", in wire time" : "")
            << "; stop with Ctrl+C\n";

  const rq::sim::StopReason reason = sim.Run(&gStop);
  sim.Close();
  std::string exitReason = rq::sim::StopReasonName(reason);
  if (reason == rq::sim::StopReason::kStopRequested && gSignal != 0) {
    exitReason = std::string("signal ") + (gSignal == SIGINT   ? "SIGINT"
                                           : gSignal == SIGHUP ? "SIGHUP"
                                                               : "SIGTERM");
  }
  if (!sim.WriteOutputs(exitReason, error)) {
    std::cerr << "rq-radio-sim: " << error << "\n";
    return kExitUsage;
  }
  const auto& report = sim.Report();
  for (const auto& v : report.violations) {
    std::cerr << "rq-radio-sim: violation at " << v.tMs << " ms (" << v.state << "): " << v.text
              << "\n";
  }
  std::cerr << "rq-radio-sim: stopped (" << exitReason << "): " << report.requests.size()
            << " requests, " << report.writes.size() << " write packets, "
            << report.violations.size() << " violation(s)\n";
  return sim.ExitCode();
}

int main(int argc, char** argv) {
  // Nothing is thrown on purpose; whatever still escapes (an option set up
  // wrongly, a report text the JSON writer refuses) ends the radio with a
  // message and status 2 instead of an abort.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "rq-radio-sim: unexpected error: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "rq-radio-sim: unexpected error\n";
  }
  return kExitUsage;
}
