// rq-update against the virtual radio over a real pseudo-terminal, one radio
// per test, so that the scenarios can run side by side.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SrecPatch.h"
#include "support/Subprocess.h"
#include "support/UpdateSession.h"

namespace rq::e2e {
namespace {

const char kCompleted[] = "Writing completed.";
const char kGeneral[] =
    "Error: Ensure that all connections between the transceiver and the PC as well as the COM "
    "port settings are in place.\nPlease try again.";
const char kBootVersion[] = "Error: This updater must be used for Boot version 1.04.00 only.";
const char kOldFirmware[] =
    "Error: This updater must be used for Firmware version 2.32.00 or later.\nFor firmware below "
    "version 2.32.00, please change MCU to M407KQHWZRXTN.";
const char kModel[] = "Error: Check Model Name and Market Code.";

constexpr std::uint32_t kRelocation = 0x10000;

std::vector<std::string> RequestNames(const SessionResult& r, bool withWrites = false) {
  std::vector<std::string> names;
  for (const auto& request : r.report.at("requests")) {
    const std::string name = request.at("name");
    if (withWrites || name != "write") names.push_back(name);
  }
  return names;
}

std::size_t Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

std::size_t ProgrammedBlocks(const SessionResult& r) {
  std::size_t programmed = 0;
  for (const auto& w : r.report.at("writes")) programmed += w.at("programmed").get<bool>() ? 1 : 0;
  return programmed;
}

std::size_t BlocksOf(const BlockList& list) {
  return list.size();
}

// Every data byte of every block of `list`, `lowered` below its address, is in the flash.
void ExpectInFlash(const SessionResult& r, const BlockList& list, std::uint32_t lowered = 0) {
  ASSERT_EQ(r.flash.size(), 0x100000u);
  std::size_t mismatches = 0;
  for (const WriteBlock& block : list) {
    for (std::int32_t i = 0; i < block.count; ++i) {
      const std::string pair(block.hexText.begin() + 2 * i, block.hexText.begin() + 2 * i + 2);
      const auto expected = static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16));
      const std::uint32_t address = block.address - lowered + static_cast<std::uint32_t>(i);
      if (r.flash.at(address) != expected && ++mismatches <= 5) {
        ADD_FAILURE() << std::hex << "flash 0x" << address << " holds 0x" << int{r.flash[address]}
                      << ", the image 0x" << int{expected};
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// The last "bar at N" rq-update --verbose traced before the end of the run.
int LastBarPosition(const std::string& err) {
  int last = -2;
  std::size_t at = 0;
  const std::string marker = "rq-update: bar at ";
  while ((at = err.find(marker, at)) != std::string::npos) {
    at += marker.size();
    const int position = std::stoi(err.substr(at));
    if (position >= 0) last = position;
  }
  return last;
}

// ---- checks of the scenarios ------------------------------------------------

void FirmwareSequenceCheck(const SessionResult& r) {
  const std::vector<std::string> expected = {
      "probe",       "raise-baud", "confirm-link", "model-code",   "ack", "command-32",
      "info-record", "clock",      "ack",          "boot-version", "ack", "firmware-version",
      "erase-84",    "erase-83",   "erase-82",     "erase-81",     "end"};
  EXPECT_EQ(RequestNames(r), expected);
  const FirmwareImage& image = EmbeddedImage();
  EXPECT_EQ(ProgrammedBlocks(r), BlocksOf(image.lowAreaBlocks) + BlocksOf(image.mainAreaBlocks));
  ExpectInFlash(r, image.lowAreaBlocks);
  ExpectInFlash(r, image.mainAreaBlocks);
  // The writes program the low area first, then the main area.
  EXPECT_EQ(r.report.at("writes").front().at("address"), image.lowAreaBlocks.front().address);
  EXPECT_EQ(r.report.at("writes").back().at("address"), image.mainAreaBlocks.back().address);
}

void FullSequenceCheck(const SessionResult& r) {
  const std::vector<std::string> names = RequestNames(r);
  EXPECT_EQ(Count(names, "probe"), 2u);
  EXPECT_EQ(Count(names, "boot-version"), 1u);  // the version checks are not repeated
  EXPECT_EQ(Count(names, "erase-84"), 3u);
  const FirmwareImage& image = EmbeddedImage();
  ExpectInFlash(r, image.lowAreaBlocks);
  ExpectInFlash(r, image.bootAreaBlocks);  // programmed 0x10000 below, copied home by 0x93 0xF1
  // The boot blocks went out 0x10000 below their own addresses (that copy is
  // erased again before the main area, so the report shows it, not the flash).
  std::set<std::uint32_t> written;
  for (const auto& w : r.report.at("writes")) written.insert(w.at("address").get<std::uint32_t>());
  for (const WriteBlock& block : image.bootAreaBlocks) {
    EXPECT_EQ(written.count(block.address - kRelocation), 1u) << std::hex << block.address;
    EXPECT_EQ(written.count(block.address), 0u) << std::hex << block.address;
  }
  ExpectInFlash(r, image.mainAreaBlocks);
  EXPECT_EQ(ProgrammedBlocks(r), BlocksOf(image.lowAreaBlocks) + BlocksOf(image.bootAreaBlocks) +
                                     BlocksOf(image.mainAreaBlocks));

  // At least 5 s pass between 0x93 0xF1 and the second hunt's first probe.
  double restartAt = -1.0;
  double secondProbeAt = -1.0;
  for (const auto& request : r.report.at("requests")) {
    const std::string name = request.at("name");
    if (request.at("request") == "93 F1") restartAt = request.at("t_ms");
    if (name == "probe" && restartAt >= 0 && secondProbeAt < 0) secondProbeAt = request.at("t_ms");
    if (name == "info-record") {
      EXPECT_EQ(request.at("key"), 0);  // both records are asked for under key 0
    }
  }
  ASSERT_GE(restartAt, 0.0);
  EXPECT_GE(secondProbeAt - restartAt, 5000.0);
  // A new clock byte at the second hunt gives a new key.
  const auto& keys = r.report.at("link_keys");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_NE(keys[0].at("clock"), keys[1].at("clock"));
  EXPECT_NE(keys[0].at("key"), keys[1].at("key"));
}

void BootRefusedTwiceCheck(const SessionResult& r) {
  const std::vector<std::string> names = RequestNames(r);
  // No end command after the refusal: the link stays up, the port open. The
  // second run starts over with the hunt on that same open port.
  EXPECT_EQ(Count(names, "end"), 0u);
  EXPECT_EQ(Count(names, "probe"), 2u);
  EXPECT_EQ(Count(names, "erase-84"), 0u);
  EXPECT_EQ(names.back(), "firmware-version");
  std::size_t refusals = 0;
  for (std::size_t at = 0; (at = r.err.find(kBootVersion, at)) != std::string::npos; ++at) {
    ++refusals;
  }
  EXPECT_EQ(refusals, 2u);
}

void EndCommandSentNothingWrittenCheck(const SessionResult& r) {
  const std::vector<std::string> names = RequestNames(r, true);
  EXPECT_EQ(names.back(), "end");
  EXPECT_EQ(Count(names, "write"), 0u);
  EXPECT_EQ(Count(names, "erase-84"), 0u);
}

void EndCommandSentCheck(const SessionResult& r) {
  EXPECT_EQ(RequestNames(r).back(), "end");
}

void LinkRatesCheck(const SessionResult& r) {
  std::vector<std::string> probeRates;
  for (const auto& request : r.report.at("requests")) {
    if (request.at("name") == "probe") probeRates.push_back(request.at("line"));
    if (request.at("name") == "raise-baud") {
      EXPECT_EQ(request.at("line"), "9600 8N2");
    }
    if (request.at("name") == "confirm-link") {
      EXPECT_EQ(request.at("line"), "19200 8N2");
    }
  }
  // The sixth rate of the hunt is the one that was answered.
  EXPECT_EQ(probeRates, std::vector<std::string>({"9600 8N2", "19200 8N2", "4800 8N2", "2400 8N2",
                                                  "1200 8N2", "38400 8N2"}));
}

void NoRadioCheck(const SessionResult& r) {
  EXPECT_GE(r.updateSeconds, 5.6);  // seven silent rates
  const std::vector<std::string> names = RequestNames(r);
  EXPECT_EQ(Count(names, "probe"), 7u);
  EXPECT_EQ(names.back(), "end");  // attempted all the same
}

constexpr int kNakAt = 300;  // past the low area: the 60th block of the main area

void NakCheck(const SessionResult& r) {
  const std::vector<std::string> names = RequestNames(r, true);
  EXPECT_EQ(Count(names, "write"), static_cast<std::size_t>(kNakAt));  // no later packet
  EXPECT_EQ(ProgrammedBlocks(r), static_cast<std::size_t>(kNakAt - 1));
  // The main list starts at s = the low area's block count; its k-th block failed.
  const int s = static_cast<int>(EmbeddedImage().lowAreaBlocks.size());
  ASSERT_LT(s, kNakAt) << "the scenario wants the refused block in the main area";
  const int k = kNakAt - s;
  EXPECT_EQ(LastBarPosition(r.err), s + k - 2);
  EXPECT_EQ(names.back(), "end");
}

void EndUnansweredCheck(const SessionResult& r) {
  const FirmwareImage& image = EmbeddedImage();
  EXPECT_EQ(ProgrammedBlocks(r), BlocksOf(image.lowAreaBlocks) + BlocksOf(image.mainAreaBlocks));
  ExpectInFlash(r, image.mainAreaBlocks);
  // The failed end command fails the sequence, whose end steps then send it once more.
  std::size_t endSteps = 0;
  for (std::size_t at = 0; (at = r.err.find("StepEndCommand: failed", at)) != std::string::npos;
       ++at) {
    ++endSteps;
  }
  EXPECT_EQ(endSteps, 2u);
}

void CablePulledCheck(const SessionResult& r) {
  EXPECT_EQ(ProgrammedBlocks(r), 100u);
  EXPECT_NE(r.err.find("StepWriteBlocks(lowAreaBlocks): failed"), std::string::npos);
}

void NoCheck(const SessionResult&) {}

struct Scenario {
  const char* name;
  // "@IMAGE" stands for the embedded image's S-record file, "@FIRMWARE_BLOCKS"
  // for the number of blocks the firmware sequence programs.
  std::vector<std::string> radio;
  std::vector<std::string> update;
  std::string stdinText;
  int exitCode;
  const char* message;  // in rq-update's output
  void (*check)(const SessionResult&);
};

const Scenario kScenarios[] = {
    {"FirmwareSequence", {"--image", "@IMAGE"}, {}, "", 0, kCompleted, FirmwareSequenceCheck},
    {"FullSequenceForBlankFirmware", {}, {}, "", 0, kCompleted, FullSequenceCheck},
    {"BootLoaderV1_04_01RefusedPortKeptOpen",
     {"--image", "@IMAGE", "--boot-version", "V1.04.01"},
     {"--repeat"},
     "\n",
     17,
     kBootVersion,
     BootRefusedTwiceCheck},
    {"FirmwareV2_31_99",
     {"--image", "@IMAGE", "--firmware-version", "V2.31.99"},
     {},
     "",
     9,
     kOldFirmware,
     EndCommandSentNothingWrittenCheck},
    {"InconsistentFirmwareReply",
     {"--image", "@IMAGE", "--inconsistent-version"},
     {},
     "",
     9,
     kOldFirmware,
     EndCommandSentNothingWrittenCheck},
    {"WrongModel",
     {"--image", "@IMAGE", "--model", "ZR6095"},
     {},
     "",
     6,
     kModel,
     EndCommandSentCheck},
    {"MarketAWithZeroAccepted",
     {"--image", "@IMAGE", "--market", "A"},
     {},
     "",
     0,
     kCompleted,
     NoCheck},
    {"RadioOnlyAt38400",
     {"--image", "@IMAGE", "--rates", "38400"},
     {},
     "",
     0,
     kCompleted,
     LinkRatesCheck},
    {"NoRadio", {"--silent"}, {}, "", 5, kGeneral, NoRadioCheck},
    {"NakAtTheKthBlock",
     {"--image", "@IMAGE", "--nak-write", std::to_string(kNakAt)},
     {"--verbose"},
     "",
     3,
     kGeneral,
     NakCheck},
    {"EndCommandUnanswered",
     {"--image", "@IMAGE", "--mute-after-write", "@FIRMWARE_BLOCKS"},
     {"--verbose"},
     "",
     3,
     kGeneral,
     EndUnansweredCheck},
    {"CablePulledMidWrite",
     {"--image", "@IMAGE", "--hang-up-after-write", "100"},
     {"--verbose"},
     "",
     3,
     kGeneral,
     CablePulledCheck},
};

void PrintTo(const Scenario& scenario, std::ostream* os) {
  *os << scenario.name;
}

class UpdateScenarioTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(UpdateScenarioTest, Run) {
  const Scenario& s = GetParam();
  std::vector<std::string> radioArgs = s.radio;
  const FirmwareImage& image = EmbeddedImage();
  for (std::string& arg : radioArgs) {
    if (arg == "@IMAGE") arg = EmbeddedSrecPath();
    if (arg == "@FIRMWARE_BLOCKS") {
      arg = std::to_string(image.lowAreaBlocks.size() + image.mainAreaBlocks.size());
    }
  }
  const SessionResult r = RunSession(radioArgs, s.update, s.stdinText);
  ASSERT_TRUE(r.started) << r.err;
  ASSERT_TRUE(r.finished) << "rq-update did not end\n" << r.out << r.err;
  EXPECT_EQ(r.exitCode, s.exitCode) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find(s.message), std::string::npos) << r.out << r.err;
  ASSERT_TRUE(r.report.is_object()) << "no report from the radio";
  EXPECT_TRUE(r.report.at("violations").empty()) << r.report.at("violations").dump(2);
  s.check(r);
}

INSTANTIATE_TEST_SUITE_P(Radio, UpdateScenarioTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

// Images the start-up check refuses: the message, exit 65, and not one byte
// to the radio.
struct BadImage {
  const char* name;
  std::uint32_t address;  // where the patch goes; 0 with empty bytes: replace the whole text
  std::string bytes;
  const char* message;
};

const BadImage kBadImages[] = {
    {"NotAnImage", 0, "", "Error: Invalid firmware file..."},
    {"BootVersionV1_04_01", 0xFA00A, "V1.04.01",
     "Error: This updater must be used for Boot version 1.04.00 only."},
    {"FirmwareV2_31_00", 0xC21D2, "V2.31.00",
     "Error: This updater must be used for Firmware version 2.32.00 or later."},
    {"MalformedFirmwareStamp", 0xC21D2, "V2,35.00", "Error: Wrong Version Format."},
};

void PrintTo(const BadImage& image, std::ostream* os) {
  *os << image.name;
}

class BadImageTest : public ::testing::TestWithParam<BadImage> {};

TEST_P(BadImageTest, RefusedBeforeTheRadioHearsAnything) {
  const BadImage& b = GetParam();
  std::string text = "this is not S-record text\n";
  if (!b.bytes.empty()) {
    text = ReadFile(EmbeddedSrecPath());
    ASSERT_EQ(PatchSrecBytes(text, b.address, b.bytes), b.bytes.size());
  }
  const std::string work = NewWorkDir();
  const std::string file = work + "/image.s19";
  { std::ofstream(file, std::ios::binary) << text; }
  const SessionResult r = RunSession({}, {"--image", file});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 65);
  EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
  ASSERT_TRUE(r.report.is_object());
  EXPECT_EQ(r.report.at("requests").size(), 0u);
  std::filesystem::remove_all(work);
}

INSTANTIATE_TEST_SUITE_P(Images, BadImageTest, ::testing::ValuesIn(kBadImages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rq::e2e
