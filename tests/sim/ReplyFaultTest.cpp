// Faults of one numbered reply, a boot loader that restarts in the middle of
// a write packet, and a radio that starts from an earlier run's flash: what
// the updater sees of each, and what the radio keeps of it.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "SimHarness.h"

namespace rq::simtest {
namespace {

namespace fs = std::filesystem;

// Replies of a default radio, in order: 1 probe answer, 2 raise, 3 the ten
// ACKs, 4 model code, 5 its ACK, 6 0x32 0xF1, 7 information record, 8 the ACK
// after the clock byte; then 9 boot stamp, 10 its ACK, 11 firmware reply and
// 12 to 15 the erase pairs 0x84, 0x83, 0x82, 0x81.
constexpr unsigned kModelReply = 4;
constexpr unsigned kBootReply = 9;
constexpr unsigned kSecondErasePairReply = 13;

sim::SimOptions WithFirmware() {
  auto options = TestOptions();
  options.flash.firmwareStamp = "V2.32.00";
  return options;
}

// From the probe to the model code, which comes back as it arrived.
Bytes ModelAfterRaise(SimHarness& h, milliseconds timeout = milliseconds(300)) {
  if (!h.client.Probe(B9600)) return {};
  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  if (h.client.Receive(2).size() != 2) return {};
  h.client.SetLine(B19200);
  h.client.Send({0x23, 0xF1});
  if (h.client.Receive(10) != Bytes(10, kAck)) return {};
  h.client.Send({0x02});
  return h.client.Receive(11, timeout);  // one more than a good reply has
}

const Bytes kModel{'Z', 'R', '6', '0', '9', '4', '3', '8', 0x00, 0x00};
const char kModelText[] = "5A 52 36 30 39 34 33 38 00 00";

struct ModelFault {
  const char* name;
  std::function<void(sim::Faults&)> set;
  Bytes seen;            // what the updater reads of the model code reply
  const char* reported;  // the reply as the report shows it
};

class ModelReplyFault : public ::testing::TestWithParam<ModelFault> {};

TEST_P(ModelReplyFault, ChangesOnlyWhatTheUpdaterReceives) {
  auto options = TestOptions();
  GetParam().set(options.scenario.faults);
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  EXPECT_EQ(ModelAfterRaise(h), GetParam().seen);
  h.Stop();
  // The report keeps the reply as the radio meant it.
  const auto& requests = h.Report().requests;
  const auto model = std::find_if(requests.begin(), requests.end(),
                                  [](const auto& r) { return r.name == "model-code"; });
  ASSERT_NE(model, requests.end());
  EXPECT_EQ(model->reply, GetParam().reported);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

Bytes Without(Bytes bytes, std::size_t offset) {
  bytes.erase(bytes.begin() + static_cast<long>(offset));
  return bytes;
}

Bytes With(Bytes bytes, std::size_t offset, std::size_t n) {
  bytes.insert(bytes.begin() + static_cast<long>(offset), n, 0x00);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ModelReplyFault,
    ::testing::Values(
        ModelFault{"DropOneByte",
                   [](sim::Faults& f) {
                     f.dropReply = kModelReply;
                     f.dropOffset = 2;
                   },
                   Without(kModel, 2), kModelText},
        ModelFault{"DropTheWholeReply",
                   [](sim::Faults& f) {
                     f.dropReply = kModelReply;
                     f.dropWholeReply = true;
                   },
                   {},
                   kModelText},
        ModelFault{"ExtraBytesBefore",
                   [](sim::Faults& f) {
                     f.noiseBeforeReply = kModelReply;
                     f.noiseBytes = 1;
                   },
                   With(kModel, 0, 1), kModelText},
        ModelFault{"ExtraBytesAfter",
                   [](sim::Faults& f) {
                     f.noiseAfterReply = kModelReply;
                     f.noiseBytes = 1;
                   },
                   With(kModel, 10, 1), kModelText},
        ModelFault{"Refused", [](sim::Faults& f) { f.nakReply = kModelReply; }, {kNak}, "15"},
        ModelFault{"FaultOnAnotherReplyLeavesItAlone",
                   [](sim::Faults& f) {
                     f.dropReply = kModelReply + 1;
                     f.dropWholeReply = true;
                   },
                   kModel, kModelText}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyFaults, ExtraBytesReadAsZeroUnderTheLinkKey) {
  auto options = WithFirmware();
  options.scenario.faults.noiseBeforeReply = kBootReply;
  options.scenario.faults.noiseBytes = 2;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(33));
  ASSERT_NE(h.client.key, 0);
  h.client.Send({0x90});
  const Bytes boot = h.client.Receive(12);
  ASSERT_EQ(boot.size(), 12u);
  EXPECT_EQ(Bytes(boot.begin(), boot.begin() + 4), (Bytes{0x00, 0x00, 'V', '1'}));
  h.Stop();
}

TEST(ReplyFaults, LateReplyLeavesItsDelayAfterTheRequest) {
  auto options = TestOptions();
  options.scenario.faults.lateReply = 2;  // the raise
  options.scenario.faults.lateReplyDelay = milliseconds(400);
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.Probe(B9600));
  EXPECT_LT(h.client.LastWait(), milliseconds(300));
  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  EXPECT_EQ(h.client.Receive(2), (Bytes{kAck, 0x00}));
  EXPECT_GE(h.client.LastWait(), milliseconds(390));
  h.Stop();
  EXPECT_NE(h.Report().requests.back().outcome.find("late"), std::string::npos);
}

TEST(ReplyFaults, ARefusedErasePairErasesNothingAndMayBeSentAgain) {
  auto options = WithFirmware();
  options.scenario.faults.nakReply = kSecondErasePairReply;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.LinkUp(9));
  ASSERT_TRUE(h.client.QueryVersions());
  EXPECT_EQ(h.client.Erase(0x84), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.client.Erase(0x83), (Bytes{kNak, kAck}));
  EXPECT_EQ(h.Sim().Flash().At(0xC21D2), 'V');  // 0x83 0xF3 would have erased it
  EXPECT_EQ(h.client.Erase(0x83), (Bytes{kAck, 0x00}));
  h.Stop();
  EXPECT_EQ(h.Flash().At(0xC21D2), 0xFF);
  EXPECT_TRUE(h.Report().violations.empty()) << h.Violations();
}

TEST(ReplyFaults, ARefusedProbeGetsOneNakAndNoLink) {
  auto options = TestOptions();
  options.scenario.faults.nakReply = 1;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  h.client.SetLine(B9600);
  h.client.SendUnscrambled({'Q', 'P', 'R', 'M', 'X', ' ', ' '});
  EXPECT_EQ(h.client.Receive(2, milliseconds(300)), Bytes{kNak});
  EXPECT_TRUE(h.client.Probe(B9600));  // the next probe is answered as usual
  h.Stop();
}

TEST(ReplyFaults, HangUpAfterReplyClosesTheLineRightAfterIt) {
  auto options = TestOptions();
  options.scenario.faults.hangUpAfterReply = 2;
  SimHarness h(options);
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.Probe(B9600));
  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  EXPECT_EQ(h.client.Receive(2), (Bytes{kAck, 0x00}));
  EXPECT_EQ(h.Stop(), sim::StopReason::kHangUp);
}

TEST(ReplyFaults, ReportCountsEveryByteFromTheUpdater) {
  SimHarness h;
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.client.Probe(B9600));
  h.client.SetLine(B9600);
  h.client.Send({0x12, 0xF2});
  ASSERT_EQ(h.client.Receive(2).size(), 2u);
  h.client.Send({0x77, 0x78, 0x79});  // not a request: dropped, but counted
  std::this_thread::sleep_for(milliseconds(100));
  h.Stop();
  EXPECT_EQ(h.Report().receivedBytes, 7u + 2u + 3u);
}

class RestartInWrite : public ::testing::Test {
 protected:
  void ReadyForBlocks(unsigned restartAfterBytes) {
    auto options = WithFirmware();
    options.scenario.faults.restartInWrite = 2;
    options.scenario.faults.restartAfterBytes = restartAfterBytes;
    h = std::make_unique<SimHarness>(options);
    ASSERT_TRUE(h->Start());
    ASSERT_TRUE(h->client.LinkUp(9));
    ASSERT_TRUE(h->client.QueryVersions());
    for (std::uint8_t pair : {0x84, 0x83, 0x82, 0x81}) {
      ASSERT_EQ(h->client.Erase(pair), (Bytes{kAck, 0x00}));
    }
    ASSERT_EQ(h->client.Write(0x10000, {1, 2, 3, 4}), (Bytes{kAck, 0x00}));
  }
  std::unique_ptr<SimHarness> h;
};

TEST_F(RestartInWrite, ProgramsTheFirstBytesThenLosesTheLinkAndHuntsAgain) {
  ReadyForBlocks(3);
  h->client.Send(WritePacket(0x10010, {9, 8, 7, 6, 5, 4, 3, 2}));
  EXPECT_TRUE(h->client.Receive(2, milliseconds(300)).empty());
  h->client.Send({0x45});  // the updater's end command, lost on a restarted radio
  std::this_thread::sleep_for(milliseconds(200));
  h->client.key = 0;
  EXPECT_TRUE(h->client.Probe(B9600));
  h->Stop();
  const auto& flash = h->Flash();
  EXPECT_EQ(flash.At(0x10010), 9);
  EXPECT_EQ(flash.At(0x10012), 7);
  EXPECT_EQ(flash.At(0x10013), 0xFF);
  ASSERT_EQ(h->Report().writes.size(), 2u);
  EXPECT_NE(h->Report().writes[1].outcome.find("restart (fault) after 3"), std::string::npos);
  EXPECT_FALSE(h->Report().writes[1].programmed);
  EXPECT_EQ(h->Report().restarts, 1u);
  EXPECT_TRUE(h->Report().violations.empty()) << h->Violations();
}

TEST_F(RestartInWrite, BeyondThePacketItProgramsTheWholePacketAndStillRestarts) {
  ReadyForBlocks(100);
  h->client.Send(WritePacket(0x10010, {9, 8, 7, 6}));
  EXPECT_TRUE(h->client.Receive(2, milliseconds(300)).empty());
  h->Stop();
  EXPECT_EQ(h->Flash().At(0x10013), 6);
  EXPECT_EQ(h->Report().restarts, 1u);
}

class FlashDump : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rq-sim-flash-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string PathIn(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(FlashDump, ARadioStartsFromTheFlashAnEarlierOneLeftAndStampsGoOnTop) {
  sim::FlashMemory earlier;
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  earlier.Store(0x23456, bytes, sizeof bytes);
  std::string error;
  ASSERT_TRUE(earlier.SaveTo(PathIn("flash.bin"), error)) << error;

  sim::FlashSetup setup;
  setup.flashPath = PathIn("flash.bin");
  setup.firmwareStamp = "V2.40.00";
  sim::FlashMemory flash;
  sim::ImageLoadSummary summary;
  ASSERT_TRUE(sim::PrepareFlash(setup, flash, summary, error)) << error;
  EXPECT_EQ(flash.At(0x23457), 2);
  EXPECT_EQ(flash.At(0xC21D3), '2');
  EXPECT_EQ(flash.At(0xFA00A), 'V');  // a blank boot stamp gets the default as before
}

TEST_F(FlashDump, ADumpOfAnotherSizeIsRefusedAndChangesNothing) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{0xFFFFF}, std::size_t{0x100001}}) {
    { std::ofstream(PathIn("short.bin"), std::ios::binary) << std::string(size, '\x11'); }
    sim::FlashMemory flash;
    std::string error;
    EXPECT_FALSE(flash.LoadFrom(PathIn("short.bin"), error)) << size;
    EXPECT_NE(error.find("not exactly"), std::string::npos) << error;
    EXPECT_EQ(flash.At(0), 0xFF);
  }
}

}  // namespace
}  // namespace rq::simtest
