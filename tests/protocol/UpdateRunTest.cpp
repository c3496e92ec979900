// Whole update runs against a fake boot loader: the step tables, the choice
// of sequence, the progress bar and the one message at the end.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Messages.h"
#include "UpdateRun.h"
#include "support/FakeRadio.h"
#include "support/LineFixture.h"
#include "support/TestBlocks.h"

namespace rq::test {
namespace {

const char kGeneral[] =
    "Ensure that all connections between the transceiver and the PC as well as the COM port "
    "settings are in place.\nPlease try again.";
const char kOldFirmware[] =
    "This updater must be used for Firmware version 2.32.00 or later.\nFor firmware below "
    "version 2.32.00, please change MCU to M407KQHWZRXTN.";
const char kBootVersion[] = "This updater must be used for Boot version 1.04.00 only.";
const char kModel[] = "Check Model Name and Market Code.";
const char kPortOpen[] = "The COM port cannot be opened.";
const char kCompleted[] = "Writing completed.                  ";

// A local clock that moves with the tick counter, so that a later hunt takes
// another clock byte.
class MovingClock : public ManualTimeSource {
 public:
  LocalClock Now() override {
    LocalClock now;
    const std::uint32_t seconds = TickMs() / 1000 + 17;
    now.second = static_cast<std::uint16_t>(seconds % 60);
    now.minute = static_cast<std::uint16_t>((seconds / 60) % 60);
    return now;
  }
};

class UpdateRunTest : public ::testing::Test {
 protected:
  UpdateRunTest() {
    image.lowAreaBlocks = MakeBlocks(0x10000, 2);
    image.mainAreaBlocks = MakeBlocks(0x14000, 3);
    image.bootAreaBlocks = MakeBlocks(0xF0000, 2);
    image.relocatedBootBlocks = MakeBlocks(0xE0000, 2);
  }

  // Runs once against a radio made from `config`.
  int Run(const FakeRadioConfig& config) {
    radio = std::make_unique<FakeRadio>(config);
    line.responder = radio->Responder();
    return RunUpdate(context);
  }

  // Every block byte of `list` is in the radio's flash.
  void ExpectProgrammed(const BlockList& list) {
    for (const WriteBlock& block : list) {
      for (std::int32_t i = 0; i < block.count; ++i) {
        const auto address = block.address + static_cast<std::uint32_t>(i);
        ASSERT_TRUE(radio->Flash().count(address)) << std::hex << address;
        const std::string pair(block.hexText.begin() + 2 * i, block.hexText.begin() + 2 * i + 2);
        EXPECT_EQ(radio->Flash().at(address), std::stoul(pair, nullptr, 16)) << std::hex << address;
      }
    }
  }

  std::size_t CountOf(std::uint8_t command) const {
    const auto bytes = radio->CommandBytes();
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), command));
  }

  MovingClock clock;
  ScopedTimeSource useClock{clock};
  FakeLine line{clock};
  CBootPort port{line};
  FirmwareImage image;
  RecordingFrontEnd frontEnd;
  RunContext context{image, frontEnd, port};
  std::unique_ptr<FakeRadio> radio;
};

TEST_F(UpdateRunTest, FirmwareSequenceProgramsLowAndMainAreas) {
  EXPECT_EQ(Run({}), 1);

  EXPECT_EQ(context.errorCode, ERR_NONE);
  EXPECT_EQ(frontEnd.boxText, kCompleted);
  EXPECT_EQ(frontEnd.boxCaption, "Updater for the RQ-5810/RQ-6810");
  EXPECT_EQ(frontEnd.boxIcon, MessageIcon::Information);
  EXPECT_EQ(frontEnd.calls, std::vector<std::string>({"pos -1", "disable", "range 0 5", "pos 0",
                                                      "pos 1", "pos 2", "pos 2", "pos 3", "pos 4",
                                                      "pos 5", "box", "pos -1", "enable"}));
  const std::vector<std::uint8_t> expected = {
      'Q',  0x12, 0x23, 0x02, 0x06, 0x32, 0x03, 0x00 /* clock byte */,
      0x06, 0x90, 0x06, 0x60, 0x84, 0x83, 0x82, 0x81,
      0x71, 0x71, 0x71, 0x71, 0x71, 0x45};
  std::vector<std::uint8_t> got = radio->CommandBytes();
  ASSERT_EQ(got.size(), expected.size());
  got[7] = 0x00;
  EXPECT_EQ(got, expected);
  ExpectProgrammed(image.lowAreaBlocks);
  ExpectProgrammed(image.mainAreaBlocks);
  EXPECT_EQ(radio->Flash().size(), 5u * 64u);
  EXPECT_EQ(radio->BadChecksums(), 0);
  EXPECT_FALSE(line.IsOpen());
  ASSERT_EQ(radio->DerivedKeys().size(), 1u);
  for (std::thread::id id : frontEnd.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(UpdateRunTest, FullSequenceForBlankFirmwareBuildsASecondLink) {
  FakeRadioConfig config;
  config.firmwareStamp = std::string(8, '\xFF');
  EXPECT_EQ(Run(config), 1);

  EXPECT_EQ(frontEnd.boxText, kCompleted);
  EXPECT_NE(std::find(frontEnd.calls.begin(), frontEnd.calls.end(), "range 0 7"),
            frontEnd.calls.end());
  EXPECT_EQ(frontEnd.positions.back(), -1);
  EXPECT_EQ(frontEnd.positions[frontEnd.positions.size() - 2], 7);
  ExpectProgrammed(image.lowAreaBlocks);
  ExpectProgrammed(image.relocatedBootBlocks);
  ExpectProgrammed(image.mainAreaBlocks);
  EXPECT_EQ(radio->Hunts(), 2);
  ASSERT_EQ(radio->DerivedKeys().size(), 2u);
  EXPECT_NE(radio->DerivedKeys()[0], radio->DerivedKeys()[1]);
  // Both information records were asked for under key 0.
  for (const FakeRadio::Command& c : radio->Commands()) {
    if (c.plain == Bytes{0x03}) {
      EXPECT_EQ(c.key, 0);
    }
  }
  // At least five seconds pass between 0x93 0xF1 and the next probe.
  const std::vector<LineWrite> writes = line.Writes();
  std::size_t command93 = 0;
  for (std::size_t i = 0; i < radio->Commands().size(); ++i) {
    if (radio->Commands()[i].plain == Bytes({0x93, 0xF1})) command93 = i;
  }
  ASSERT_GT(command93, 0u);
  ASSERT_EQ(writes.size(), radio->Commands().size());
  EXPECT_EQ(radio->Commands()[command93 + 1].plain[0], 'Q');
  EXPECT_GE(writes[command93 + 1].tickMs - writes[command93].tickMs, 5000u);
  // Erase 84 F4 comes right before the boot area; the triple once more before the main area.
  const auto bytes = radio->CommandBytes();
  EXPECT_EQ(CountOf(0x84), 3u);
  EXPECT_EQ(CountOf(0x81), 1u);
  EXPECT_EQ(CountOf(0x90), 1u);  // the version checks are not repeated
  EXPECT_EQ(CountOf(0x71), 7u);
  EXPECT_FALSE(line.IsOpen());
}

struct FailureCase {
  const char* name;
  FakeRadioConfig config;
  ErrorCode expectedCode;
  const char* expectedText;
  bool portLeftOpen;
  std::size_t expectedEndCommands;  // 0x45 seen by the radio
};

FakeRadioConfig With(void (*change)(FakeRadioConfig&)) {
  FakeRadioConfig config;
  change(config);
  return config;
}

const FailureCase kFailureCases[] = {
    {"wrong model", With([](FakeRadioConfig& c) { c.modelCode = std::string("ZR609538\0\0", 10); }),
     ERR_MODEL, kModel, false, 1},
    {"boot loader V1.04.01", With([](FakeRadioConfig& c) { c.bootStamp = "V1.04.01"; }),
     ERR_BOOT_VERSION, kBootVersion, true, 0},
    {"blank firmware behind another boot loader", With([](FakeRadioConfig& c) {
       c.bootStamp = "V1.05.00";
       c.firmwareStamp = std::string(8, '\xFF');
     }),
     ERR_BOOT_VERSION, kBootVersion, true, 0},
    {"firmware V2.31.99", With([](FakeRadioConfig& c) { c.firmwareStamp = "V2.31.99"; }),
     ERR_OLD_FIRMWARE, kOldFirmware, false, 1},
    {"malformed boot stamp", With([](FakeRadioConfig& c) { c.bootStamp = "V1.04-00"; }),
     ERR_VERSION_FORMAT, "Wrong Version Format.", false, 1},
    {"no radio", With([](FakeRadioConfig& c) { c.answeringRates.clear(); }), ERR_LINK, kGeneral,
     false, 0},
    {"NAK at the third packet", With([](FakeRadioConfig& c) { c.nakAtPacket = 3; }), ERR_NONE,
     kGeneral, false, 1},
    {"end command unanswered", With([](FakeRadioConfig& c) { c.answerEnd = false; }), ERR_NONE,
     kGeneral, false, 2},
};

class UpdateRunFailureTest : public UpdateRunTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateRunFailureTest, ReportsTheReasonAndEndsTheLink) {
  const FailureCase& c = GetParam();
  EXPECT_EQ(Run(c.config), 0);
  EXPECT_EQ(context.errorCode, c.expectedCode);
  EXPECT_EQ(frontEnd.boxes, 1);
  EXPECT_EQ(frontEnd.boxText, c.expectedText);
  EXPECT_EQ(frontEnd.boxCaption, "Error");
  EXPECT_EQ(frontEnd.boxIcon, MessageIcon::Error);
  EXPECT_EQ(line.IsOpen(), c.portLeftOpen);
  EXPECT_EQ(CountOf(0x45), c.expectedEndCommands);
  // The controls come back and the bar empties after the box, whatever happened.
  ASSERT_GE(frontEnd.calls.size(), 3u);
  EXPECT_EQ(frontEnd.calls[1], "disable");
  EXPECT_EQ(std::vector<std::string>(frontEnd.calls.end() - 3, frontEnd.calls.end()),
            std::vector<std::string>({"box", "pos -1", "enable"}));
}

INSTANTIATE_TEST_SUITE_P(Radios, UpdateRunFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(UpdateRunTest, NakStopsTheListWithTheBarJustBeforeIt) {
  FakeRadioConfig config;
  config.nakAtPacket = 4;  // the second block of mainAreaBlocks, which starts at 2
  EXPECT_EQ(Run(config), 0);
  EXPECT_EQ(radio->Packets(), 4);
  // 0, 1 for the low area and its end position 2, then 2 for the first main block.
  const std::vector<int> expected = {-1, 0, 1, 2, 2, -1};
  EXPECT_EQ(frontEnd.positions, expected);
}

TEST_F(UpdateRunTest, RefusedBootLoaderLeavesTheLinkAndTheNextRunStartsOver) {
  FakeRadioConfig config;
  config.bootStamp = "V1.04.01";
  EXPECT_EQ(Run(config), 0);
  EXPECT_EQ(context.errorCode, ERR_BOOT_VERSION);
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Settings(), "19200,N,8,2");
  EXPECT_EQ(CountOf(0x84), 0u);  // nothing erased

  frontEnd = RecordingFrontEnd{};
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(context.errorCode, ERR_NONE);
  EXPECT_EQ(frontEnd.boxText, kCompleted);
  EXPECT_EQ(radio->Commands().front().plain[0], 'Q');  // from the hunt again
  EXPECT_EQ(line.Opens(), 1);                          // the port was still open
}

TEST_F(UpdateRunTest, RadioOnlyAt38400IsFoundAndTheLinkGoesOnAt9600Then19200) {
  FakeRadioConfig config;
  config.answeringRates = {"38400"};
  EXPECT_EQ(Run(config), 1);
  for (const FakeRadio::Command& c : radio->Commands()) {
    if (c.plain == Bytes({0x12, 0xF2})) {
      EXPECT_EQ(c.rate, "9600");
    }
    if (c.plain == Bytes({0x23, 0xF1})) {
      EXPECT_EQ(c.rate, "19200");
    }
  }
}

TEST_F(UpdateRunTest, MarketCodeAWithZeroIsAccepted) {
  FakeRadioConfig config;
  config.modelCode = std::string("ZR6094A\0\xAA\xBB", 10);
  EXPECT_EQ(Run(config), 1);
}

TEST_F(UpdateRunTest, PortThatCannotBeOpenedIsReportedAsSuch) {
  line.refuseOpen = true;
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(context.errorCode, ERR_PORT_OPEN);
  EXPECT_EQ(frontEnd.boxText, kPortOpen);
  EXPECT_TRUE(line.Writes().empty());
}

TEST_F(UpdateRunTest, EmptyListsGiveAnEmptyRangeAndSucceed) {
  image = FirmwareImage{};
  EXPECT_EQ(Run({}), 1);
  EXPECT_NE(std::find(frontEnd.calls.begin(), frontEnd.calls.end(), "range 0 0"),
            frontEnd.calls.end());
  EXPECT_EQ(CountOf(0x71), 0u);
}

TEST(MessagesTest, EachCodeHasItsTextAndEveryOtherTheGeneralOne) {
  const struct {
    ErrorCode code;
    const char* text;
  } cases[] = {
      {ERR_PORT_OPEN, kPortOpen},
      {ERR_MODEL, kModel},
      {ERR_OLD_FIRMWARE, kOldFirmware},
      {ERR_VERSION_FORMAT, "Wrong Version Format."},
      {ERR_BOOT_VERSION, kBootVersion},
      {ERR_NONE, kGeneral},
      {ERR_PORT_CLOSE, kGeneral},
      {ERR_LINK, kGeneral},
      {ERR_COMM, kGeneral},
      {0x00000001, kGeneral},
      {0xFFFF0008, kGeneral},
  };
  for (const auto& c : cases) EXPECT_STREQ(MessageForCode(c.code), c.text) << std::hex << c.code;
  EXPECT_EQ(std::string(kWritingCompletedText).size(), 36u);
}

}  // namespace
}  // namespace rq::test
