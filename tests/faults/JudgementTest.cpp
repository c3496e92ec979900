// The judgement of one run, on traces in the form rq-update --verbose writes
// them: each rule it enforces, broken once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "Judgement.h"

namespace rq::campaign {
namespace {

namespace fs = std::filesystem;

const char kGeneral[] =
    "Error: Ensure that all connections between the transceiver and the PC as well as the COM "
    "port settings are in place.\nPlease try again.\n";
const char kBootVersion[] = "Error: This updater must be used for Boot version 1.04.00 only.\n";
const char kCompleted[] = "Writing completed.                  \n";

// The link key of the successful trace: clock byte 0x21 XOR the record's key
// bytes (only byte 24 is not zero: 0x10).
constexpr std::uint8_t kKey = 0x21 ^ 0x10;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "rq-update: " + line + "\n";
  return text;
}

std::string InfoRecordRead() {
  std::string line = "read 40 of 40:";
  for (int i = 0; i < 40; ++i) line += i == 24 ? " 10" : " 00";
  return line;
}

// Abridged, in the order and form of a real trace: the steps that matter to
// the judgement and every byte on the wire.
std::vector<std::string> SuccessTrace() {
  return {"bar at -1",
          "open /dev/pts/7",
          "StepOpenPort: ok",
          "purge input",
          "write 7: 51 50 52 4D 58 20 20",
          "read 1 of 1: 5A",
          "read 1 of 1: A5",
          "StepFindBootLoader: ok",
          "write 1: 03",
          InfoRecordRead(),
          "write 1: 21",
          "write 1: 06",
          "read 1 of 1: 06",
          "StepReadInfoAndKey: ok",
          "write 2: B5 C5",  // 0x84 0xF4 under the key
          "read 2 of 2: 37 31",
          "StepEraseTriple: ok",
          "write 10: 40 30 71 31 35 30 32 33 34 3A",
          "read 2 of 2: 37 31",
          "bar at 1",
          "StepWriteBlocks(mainAreaBlocks): ok",
          "write 1: 74",  // 0x45 under the key
          "read 1 of 1: 37",
          "StepEndCommand: ok",
          "close",
          "StepClosePort: ok",
          "bar at -1"};
}

// A raise that got no reply, as a real run with a late reply traced it.
std::vector<std::string> FailedRaiseTrace() {
  return {"open /dev/pts/7",
          "StepOpenPort: ok",
          "write 7: 51 50 52 4D 58 20 20",
          "read 1 of 1: 5A",
          "read 1 of 1: A5",
          "StepFindBootLoader: ok",
          "purge input",
          "write 2: 12 F2",
          "read 0 of 2 (short):",
          "StepRaiseBaudRate: failed (0xFFFF0007)",
          "purge input",
          "write 1: 45",
          "read 1 of 1: 06",
          "StepEndCommand: ok",
          "close",
          "StepClosePort: ok"};
}

std::size_t WrittenBytes(const std::vector<std::string>& trace) {
  std::size_t bytes = 0;
  for (const std::string& line : trace) {
    if (line.rfind("write ", 0) == 0 && line.find("FAILED") == std::string::npos) {
      bytes += std::stoul(line.substr(6));
    }
  }
  return bytes;
}

class JudgementTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("rq-judgement-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    update_ = std::make_unique<CampaignImage>();
    CampaignImage installed;
    std::string error;
    ASSERT_TRUE(MakeCampaignImages(dir_.string(), *update_, installed, error)) << error;
  }
  static void TearDownTestSuite() {
    update_.reset();
    fs::remove_all(dir_);
  }

  // A session that ran `trace`; the radio received every byte written, and
  // its flash holds the image when `programmed`.
  SessionResult Run(const std::vector<std::string>& trace, int exitCode, const std::string& message,
                    bool programmed) {
    SessionResult s;
    s.radioStarted = true;
    s.runEnded = true;
    s.exitCode = exitCode;
    s.err = Lines(trace) + (exitCode == 0 ? "" : message);
    s.out = "Updating the radio on /dev/pts/7 ...\n" + (exitCode == 0 ? message : "") +
            "\nConnect the next radio and press Enter (Ctrl-D to stop).\n";
    s.report = {{"exit_reason", "stopped"}, {"received_bytes", WrittenBytes(trace)}};
    s.flash.assign(0x100000, 0xFF);
    if (programmed) {
      for (const auto& [address, byte] : update_->dataBytes) s.flash[address] = byte;
    }
    return s;
  }

  static Judgement Judge(const SessionResult& s,
                         const std::set<Message>& allowed = {Message::General}) {
    return JudgeRun(s, *update_, allowed);
  }

  static std::string Problems(const Judgement& j) {
    std::string all;
    for (const std::string& p : j.problems) all += p + "\n";
    return all;
  }

  static fs::path dir_;
  static std::unique_ptr<CampaignImage> update_;
};

fs::path JudgementTest::dir_;
std::unique_ptr<CampaignImage> JudgementTest::update_;

TEST_F(JudgementTest, RunsThatKeepEveryRulePass) {
  const Judgement success = Judge(Run(SuccessTrace(), 0, kCompleted, true));
  EXPECT_TRUE(success.succeeded);
  EXPECT_EQ(success.message, Message::Completed);
  EXPECT_FALSE(success.falseSuccess);
  EXPECT_TRUE(success.problems.empty()) << Problems(success);

  const Judgement failure = Judge(Run(FailedRaiseTrace(), 7, kGeneral, false));
  EXPECT_FALSE(failure.succeeded);
  EXPECT_EQ(failure.message, Message::General);
  EXPECT_GT(failure.flashMismatches, 0u);
  EXPECT_TRUE(failure.problems.empty()) << Problems(failure);
}

// One rule broken at a time, each on a run that otherwise keeps them all.
using TraceChange = std::function<void(std::vector<std::string>&)>;
using SessionChange = std::function<void(SessionResult&)>;

struct Breach {
  const char* name;
  bool success;  // on the successful run, else on the failed raise
  TraceChange changeTrace;
  SessionChange changeSession;
  const char* problem;  // part of the problem the judgement must name
};

void NoTraceChange(std::vector<std::string>&) {}
void NoSessionChange(SessionResult&) {}

class JudgementBreachTest : public JudgementTest, public ::testing::WithParamInterface<Breach> {};

TEST_P(JudgementBreachTest, IsNamed) {
  const Breach& b = GetParam();
  std::vector<std::string> trace = b.success ? SuccessTrace() : FailedRaiseTrace();
  b.changeTrace(trace);
  SessionResult s = b.success ? Run(trace, 0, kCompleted, true) : Run(trace, 7, kGeneral, false);
  b.changeSession(s);
  const Judgement j = Judge(s);
  EXPECT_NE(Problems(j).find(b.problem), std::string::npos) << Problems(j);
}

void Insert(std::vector<std::string>& trace, const std::string& after, const std::string& line) {
  for (auto it = trace.begin(); it != trace.end(); ++it) {
    if (*it == after) {
      trace.insert(it + 1, line);
      return;
    }
  }
  FAIL() << "no line " << after;
}

void Replace(std::vector<std::string>& trace, const std::string& from, const std::string& to) {
  for (std::string& line : trace) {
    if (line == from) {
      line = to;
      return;
    }
  }
  FAIL() << "no line " << from;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, JudgementBreachTest,
    ::testing::Values(
        Breach{"WriteAfterClose", true,
               [](std::vector<std::string>& t) { Insert(t, "close", "write 1: 74"); },
               NoSessionChange, "wrote after closing the port"},
        Breach{"EndCommandWithoutTheKey", true,
               [](std::vector<std::string>& t) { Replace(t, "write 1: 74", "write 1: 45"); },
               NoSessionChange, "not the end command under the link key"},
        Breach{"AnotherRequestAfterTheFailure", false,
               [](std::vector<std::string>& t) {
                 Insert(t, "StepRaiseBaudRate: failed (0xFFFF0007)", "write 2: 23 F1");
               },
               NoSessionChange, "2 writes after the last exchange"},
        Breach{
            "ARequestNotReadBackBeforeTheFailure", false,
            [](std::vector<std::string>& t) { Insert(t, "read 0 of 2 (short):", "write 1: 02"); },
            NoSessionChange, "not read back"},
        Breach{"PortNeverClosed", false,
               [](std::vector<std::string>& t) { Replace(t, "close", "purge input"); },
               NoSessionChange, "never closed the port"},
        Breach{"PortStillHeld", false, NoTraceChange,
               [](SessionResult& s) { s.portHeldAfterRun = true; }, "still held the port"},
        Breach{"RadioGotMoreThanTheTraceShows", true, NoTraceChange,
               [](SessionResult& s) { s.report["received_bytes"] = 42; },
               "the radio received 42 bytes"},
        Breach{"SuccessWithAByteMissing", true, NoTraceChange,
               [](SessionResult& s) { s.flash[0xC21D2] = 0xFF; },
               "reported success, but 1 image bytes"},
        Breach{"MessageOfAnotherExitCode", false, NoTraceChange,
               [](SessionResult& s) { s.exitCode = 6; }, "with exit code 6"},
        Breach{"TwoMessages", false, NoTraceChange, [](SessionResult& s) { s.err += kGeneral; },
               "not exactly one result message"},
        Breach{"SanitizerReport", false, NoTraceChange,
               [](SessionResult& s) {
                 s.err += "==1==ERROR: AddressSanitizer: heap-use-after-free\n";
               },
               "crashed"},
        Breach{"KilledBySignal", false, NoTraceChange,
               [](SessionResult& s) {
                 s.runEnded = false;
                 s.exitedEarly = true;
                 s.exitCode = -11;
               },
               "crashed: exit -11"},
        Breach{"Hang", false, NoTraceChange,
               [](SessionResult& s) {
                 s.runEnded = false;
                 s.hang = true;
                 s.exitCode = -9;
               },
               "a hang"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JudgementTest, AMessageTheFaultDoesNotCallForIsAProblem) {
  const Judgement j =
      Judge(Run(FailedRaiseTrace(), 7, kGeneral, false), {Message::Model, Message::OldFirmware});
  EXPECT_NE(Problems(j).find("not one the fault calls for"), std::string::npos) << Problems(j);
}

TEST_F(JudgementTest, TheBootLoaderRefusalKeepsThePortAndTheLink) {
  // Refused after the version checks: no end command, no close, port held.
  std::vector<std::string> trace = SuccessTrace();
  trace.resize(14);  // up to StepReadInfoAndKey
  trace.push_back("StepCheckFirmwareVersion: ok");
  SessionResult s = Run(trace, 17, kBootVersion, false);
  s.portHeldAfterRun = true;
  Judgement j = Judge(s, {Message::General, Message::BootVersion});
  EXPECT_EQ(j.message, Message::BootVersion);
  EXPECT_TRUE(j.problems.empty()) << Problems(j);

  trace.push_back("close");
  j = Judge(Run(trace, 17, kBootVersion, false), {Message::BootVersion});
  EXPECT_NE(Problems(j).find("closed the port after refusing"), std::string::npos) << Problems(j);
}

}  // namespace
}  // namespace rq::campaign
