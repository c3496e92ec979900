// Programming one block list through the worker thread.

#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "BlockWriter.h"
#include "WritePacket.h"
#include "support/LineFixture.h"
#include "support/TestBlocks.h"

namespace rq::test {
namespace {

constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t KEY = 0xA7;

enum class Fault { None, Nak, Silent, HalfReply, WriteRefused };

class BlockWriterTest : public LineFixture {
 protected:
  void SetUp() override {
    LineFixture::SetUp();
    Bytes record(40, 0);
    record[24] = KEY;
    port.DeriveLinkKey(record.data());
    port.SetReadTimeout(1000);
  }

  // Acknowledges every packet except the faultAt-th (1-based).
  void AnswerPackets(Fault fault = Fault::None, int faultAt = 0) {
    auto packets = std::make_shared<int>(0);
    line.responder = [packets, fault, faultAt](const Bytes&, const std::string&) -> Bytes {
      ++*packets;
      Bytes reply{ACK, 0x99};  // the second byte is never looked at
      if (*packets == faultAt) {
        if (fault == Fault::Nak) reply = {0x15, 0x00};
        if (fault == Fault::Silent) reply = {};
        if (fault == Fault::HalfReply) reply = {ACK};
      }
      for (std::uint8_t& b : reply) b ^= KEY;
      return reply;
    };
    if (fault == Fault::WriteRefused) line.failWriteNumber = faultAt - 1;
  }

  // The packets that went out, descrambled.
  std::vector<Bytes> Packets() const { return WrittenPlain(KEY); }
};

TEST_F(BlockWriterTest, EveryBlockIsOnePacketAndMovesTheBar) {
  BlockList list = MakeBlocks(0x14000, 5);
  context.progressCount = 3;
  AnswerPackets();

  EXPECT_EQ(WriteBlockList(context, list), 1);

  const std::vector<Bytes> packets = Packets();
  ASSERT_EQ(packets.size(), 5u);
  for (std::size_t i = 0; i < packets.size(); ++i) {
    WritePacket expected;
    ASSERT_TRUE(BuildWritePacket(list[i], expected));
    EXPECT_EQ(packets[i], Bytes(expected.bytes.begin(), expected.bytes.begin() + expected.length));
  }
  EXPECT_EQ(frontEnd.positions, std::vector<int>({3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(context.progressCount, 8);
  EXPECT_EQ(context.blockJobDone, 1);
  for (const LineRead& r : line.Reads()) EXPECT_EQ(r.timeoutMs, 2500u);
  EXPECT_EQ(port.ReadTimeout(), 1000u);
  EXPECT_EQ(line.TimeoutMs(), 1000u);
  // The worker reaches the front end only through messages handled here.
  for (std::thread::id id : frontEnd.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(BlockWriterTest, FailedBlockStopsTheListWhereTheBarStands) {
  struct Case {
    const char* name;
    Fault fault;
    int k;
  };
  const Case cases[] = {
      {"NAK at the first", Fault::Nak, 1},
      {"NAK at the third", Fault::Nak, 3},
      {"NAK at the last", Fault::Nak, 6},
      {"silent at the second", Fault::Silent, 2},
      {"half reply at the fourth", Fault::HalfReply, 4},
      {"write refused at the third", Fault::WriteRefused, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLine fresh{clock};
    CBootPort freshPort{fresh};
    ASSERT_EQ(freshPort.SetOpen(1), 1);
    freshPort.SetReadTimeout(1000);
    RecordingFrontEnd bar;
    RunContext run{image, bar, freshPort};
    run.progressCount = 10;
    {
      auto packets = std::make_shared<int>(0);
      fresh.responder = [packets, c](const Bytes&, const std::string&) -> Bytes {
        ++*packets;
        if (*packets == c.k && c.fault == Fault::Nak) return {0x15, 0};
        if (*packets == c.k && c.fault == Fault::Silent) return {};
        if (*packets == c.k && c.fault == Fault::HalfReply) return {ACK};
        return {ACK, 0};
      };
      if (c.fault == Fault::WriteRefused) fresh.failWriteNumber = c.k - 1;
    }

    EXPECT_EQ(WriteBlockList(run, MakeBlocks(0x20000, 6)), 0);

    const std::size_t sent = fresh.Writes().size();
    EXPECT_EQ(sent, static_cast<std::size_t>(c.fault == Fault::WriteRefused ? c.k - 1 : c.k));
    std::vector<int> expectedPositions;
    for (int p = 10; p <= 10 + c.k - 2; ++p) expectedPositions.push_back(p);
    EXPECT_EQ(bar.positions, expectedPositions);  // bar at s + k - 2, untouched for k = 1
    EXPECT_EQ(run.progressCount, 10);
    EXPECT_EQ(freshPort.ReadTimeout(), 1000u);
    EXPECT_EQ(fresh.TimeoutMs(), 1000u);
    ASSERT_FALSE(bar.trace.empty());
    EXPECT_NE(bar.trace.back().find("0x02"), std::string::npos);  // names the refused block
  }
}

TEST_F(BlockWriterTest, EmptyListSetsTheBarToItsStart) {
  context.progressCount = 4;
  AnswerPackets();
  EXPECT_EQ(WriteBlockList(context, {}), 1);
  EXPECT_TRUE(line.Writes().empty());
  EXPECT_EQ(frontEnd.positions, std::vector<int>({4}));
  EXPECT_EQ(context.progressCount, 4);
}

TEST_F(BlockWriterTest, CountZeroBlockIsSkippedButCounted) {
  BlockList list = MakeBlocks(0x30000, 3);
  list[1].count = 0;
  AnswerPackets();
  EXPECT_EQ(WriteBlockList(context, list), 1);
  const std::vector<Bytes> packets = Packets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1][3], 0x80);  // the third block's address, 0x30080
  EXPECT_EQ(frontEnd.positions, std::vector<int>({0, 1, 3}));
  EXPECT_EQ(context.progressCount, 3);
}

TEST_F(BlockWriterTest, OversizedCountFailsTheListWithoutWriting) {
  BlockList list = MakeBlocks(0x30000, 3);
  list[1].count = 129;
  AnswerPackets();
  EXPECT_EQ(WriteBlockList(context, list), 0);
  EXPECT_EQ(line.Writes().size(), 1u);
  EXPECT_EQ(frontEnd.positions, std::vector<int>({0}));
}

TEST_F(BlockWriterTest, WorkerThatCannotStartFailsAtOnce) {
  const BlockWorkerStarter previous =
      SetBlockWorkerStarterForTesting([](BlockWriteJob&) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      });
  AnswerPackets();
  EXPECT_EQ(WriteBlockList(context, MakeBlocks(0x30000, 2)), 0);
  SetBlockWorkerStarterForTesting(previous);
  EXPECT_TRUE(line.Writes().empty());
  EXPECT_TRUE(frontEnd.positions.empty());
  EXPECT_EQ(port.ReadTimeout(), 1000u);
}

TEST_F(BlockWriterTest, StepsProgramTheImagesLists) {
  image.lowAreaBlocks = MakeBlocks(0x10000, 2);
  image.mainAreaBlocks = MakeBlocks(0x14000, 3);
  image.relocatedBootBlocks = MakeBlocks(0xE0000, 1);
  AnswerPackets();
  EXPECT_EQ((StepWriteBlocks<&FirmwareImage::mainAreaBlocks>(context, &code)), 1);
  EXPECT_EQ((StepWriteBlocks<&FirmwareImage::relocatedBootBlocks>(context, &code)), 1);
  const std::vector<Bytes> packets = Packets();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[0][1], 0x01);
  EXPECT_EQ(packets[0][2], 0x40);
  EXPECT_EQ(packets[3][1], 0x0E);
  EXPECT_EQ(context.progressCount, 4);
  EXPECT_EQ(code, ERR_NONE);
}

}  // namespace
}  // namespace rq::test
