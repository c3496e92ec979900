#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BlockSteps.h"
#include "BuildWriteBlocks.h"
#include "MergeAreaBlocks.h"
#include "ParseImageRecords.h"
#include "RelocateBootBlocks.h"
#include "SplitByArea.h"
#include "SrecText.h"
#include "TestImages.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

// Records carry TestByte(address) in lower-case digits, while padding is
// written "FF": so a block's text shows which of its bytes came from which
// address, and which are padding.
std::string LowerHex(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

ImageRecord Record(std::uint32_t address, int count) {
  ImageRecord record;
  record.address = address;
  record.count = count;
  for (int i = 0; i < count && i < kMaxRecordDataBytes; ++i) {
    const std::string hex = LowerHex(test::TestByte(address + static_cast<std::uint32_t>(i)));
    record.hexText[static_cast<std::size_t>(2 * i)] = hex[0];
    record.hexText[static_cast<std::size_t>(2 * i + 1)] = hex[1];
  }
  return record;
}

// An expected block: its address and its layout as runs, "20r 6p 2r" being
// 20 record bytes, 6 padding bytes, 2 record bytes.
struct Expected {
  std::uint32_t address;
  std::string layout;
};

std::string Describe(const WriteBlock& block) {
  std::ostringstream out;
  out << std::hex << "0x" << block.address << std::dec << " count " << block.count << " "
      << std::string(block.hexText.data(), static_cast<std::size_t>(2 * std::max(block.count, 0)));
  return out.str();
}

std::string Describe(const Expected& expected) {
  std::ostringstream out;
  out << std::hex << "0x" << expected.address << " " << expected.layout;
  return out.str();
}

bool Matches(const WriteBlock& block, const Expected& expected) {
  std::string text;
  std::uint32_t address = expected.address;
  std::istringstream runs(expected.layout);
  int length = 0;
  char kind = 0;
  while (runs >> length >> kind) {
    for (int i = 0; i < length; ++i, ++address)
      text += kind == 'p' ? std::string("FF") : LowerHex(test::TestByte(address));
  }
  return block.address == expected.address &&
         block.count == static_cast<std::int32_t>(address - expected.address) &&
         std::string(block.hexText.data(), text.size()) == text;
}

void ExpectBlocks(const BlockList& blocks, const std::vector<Expected>& expected) {
  ASSERT_EQ(blocks.size(), expected.size());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    EXPECT_TRUE(Matches(blocks[i], expected[i]))
        << "block " << i << ": " << Describe(blocks[i]) << "\nexpected " << Describe(expected[i]);
}

struct MergeCase {
  const char* what;
  std::vector<std::pair<std::uint32_t, int>> records;  // address, data bytes, in list order
  bool ok;
  std::vector<Expected> blocks;
};

const MergeCase kMergeCases[] = {
    // Examples that pin the block rules down.
    {"five contiguous 16-byte records",
     {{0x14000, 16}, {0x14010, 16}, {0x14020, 16}, {0x14030, 16}, {0x14040, 16}},
     true,
     {{0x14000, "64r"}, {0x14040, "16r"}}},
    {"30 bytes, then a far record",
     {{0x20000, 30}, {0x30000, 16}},
     true,
     {{0x20000, "30r 2p"}, {0x30000, "16r"}}},
    {"32 bytes, then a far record: 4 bytes of padding, not 0",
     {{0x20000, 32}, {0x30000, 16}},
     true,
     {{0x20000, "32r 4p"}, {0x30000, "16r"}}},
    {"60 bytes, then a far record",
     {{0x20000, 60}, {0x30000, 16}},
     true,
     {{0x20000, "60r 4p"}, {0x30000, "16r"}}},
    {"15 bytes at an odd address, alone", {{0x20001, 15}}, true, {{0x20000, "1p 15r"}}},
    {"62 bytes, then 16 contiguous ones",
     {{0x20000, 62}, {0x2003E, 16}},
     true,
     {{0x20000, "64r"}, {0x20040, "14r 2p"}}},
    {"20 bytes, then 16 after a 6-byte hole",
     {{0x20000, 20}, {0x2001A, 16}},
     true,
     {{0x20000, "20r 6p 2r"}, {0x2001C, "14r 2p"}}},
    {"62 bytes at 0x13FC0, last in the low area: padding would reach 0x14000",
     {{0x13FC0, 62}},
     false,
     {}},
    {"58 bytes at 0x13FC0, last in the low area", {{0x13FC0, 58}}, true, {{0x13FC0, "58r 2p"}}},

    // Further edges.
    {"no records", {}, true, {}},
    {"64 bytes at 0x13FC0 need no padding", {{0x13FC0, 64}}, true, {{0x13FC0, "64r"}}},
    {"odd address after a hole as long as the room: new block one lower",
     {{0x20000, 8}, {0x20041, 16}},
     true,
     {{0x20000, "8r 4p"}, {0x20040, "1p 16r 3p"}}},
    {"odd address after a short hole: bridged, 3 bytes moved",
     {{0x20000, 8}, {0x2000D, 15}},
     true,
     {{0x20000, "8r 5p 3r"}, {0x20010, "12r"}}},
    {"a 2-byte record gives both its bytes",
     {{0x20000, 20}, {0x2001A, 2}},
     true,
     {{0x20000, "20r 6p 2r"}}},
    {"63 bytes at an odd address fill one block", {{0x20001, 63}}, true, {{0x20000, "1p 63r"}}},
    {"main area limit: 58 bytes at 0xEFFC0", {{0xEFFC0, 58}}, true, {{0xEFFC0, "58r 2p"}}},
    {"main area limit: 62 bytes at 0xEFFC0", {{0xEFFC0, 62}}, false, {}},
    {"boot area limit: 58 bytes at 0xFFFC0", {{0xFFFC0, 58}}, true, {{0xFFFC0, "58r 2p"}}},
    {"boot area limit: 62 bytes at 0xFFFC0", {{0xFFFC0, 62}}, false, {}},

    // No sound blocks can be made of these: the merge fails.
    {"records out of ascending order", {{0x20040, 16}, {0x20000, 16}}, false, {}},
    {"record overlapping the open block", {{0x20000, 16}, {0x20008, 16}}, false, {}},
    {"record going back behind a stored block",
     {{0x20000, 64}, {0x20100, 16}, {0x20080, 16}},
     false,
     {}},
    {"record of more than 64 bytes", {{0x20000, 65}}, false, {}},
    {"record of more than 64 bytes after a block", {{0x20000, 16}, {0x30000, 80}}, false, {}},
    {"record of 64 bytes at an odd address", {{0x20001, 64}}, false, {}},
    {"1-byte record asked for 2 bytes", {{0x20000, 20}, {0x2001A, 1}}, false, {}},
    {"empty record asked for bytes", {{0x20000, 20}, {0x2001A, 0}}, false, {}},
};

TEST(MergeAreaBlocks, BuildsTheBlocksOfEachCase) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(c.what);
    RecordList records;
    for (const auto& [address, count] : c.records) records.push_back(Record(address, count));
    BlockList blocks;
    const int result = MergeAreaBlocks(records, blocks);
    EXPECT_EQ(result, c.ok ? 0 : 1);
    if (c.ok) ExpectBlocks(blocks, c.blocks);
  }
}

TEST(StartBlock, RefusesAPaddingByteInsideTheBlockStoredLast) {
  WriteBlock block;
  EXPECT_EQ(StartBlock(block, Record(0x20021, 8), 0x20024), kBlockStepOverlap);
  EXPECT_EQ(StartBlock(block, Record(0x20025, 8), 0x20024), kBlockStepOk);
  EXPECT_EQ(block.address, 0x20024u);
  EXPECT_EQ(StartBlock(block, Record(0x00001, 8), 0), kBlockStepOk);  // 0: nothing stored yet
}

TEST(SplitByArea, SortsByTheFirstByteOnly) {
  const std::vector<std::uint32_t> addresses{0x0FFF0, 0x10000, 0x13FF0, 0x14000,
                                             0xEFFFF, 0xF0000, 0xFFFFF, 0x00000};
  RecordList all;
  for (std::uint32_t address : addresses) all.push_back(Record(address, 32));
  RecordList low, main, boot;
  SplitByArea(all, low, main, boot);
  auto addressesOf = [](const RecordList& list) {
    std::vector<std::uint32_t> result;
    for (const ImageRecord& record : list) result.push_back(record.address);
    return result;
  };
  EXPECT_EQ(addressesOf(low), (std::vector<std::uint32_t>{0x10000, 0x13FF0}));
  EXPECT_EQ(addressesOf(main), (std::vector<std::uint32_t>{0x0FFF0, 0x14000, 0xEFFFF, 0x00000}));
  EXPECT_EQ(addressesOf(boot), (std::vector<std::uint32_t>{0xF0000, 0xFFFFF}));
}

TEST(BuildWriteBlocks, FillsTheThreeAreasFromTheText) {
  // The record at 0x13FF0 crosses into the main area but stays whole in the low one.
  FirmwareImage image =
      test::LoadedImage(test::SrecImage({test::RecordAt(0x0E000, 32), test::RecordAt(0x13FF0, 32),
                                         test::RecordAt(0x14000, 32), test::RecordAt(0xF0000, 32)},
                                        true));
  image.lowAreaBlocks.push_back(WriteBlock{});  // stale content is replaced
  ASSERT_EQ(BuildWriteBlocks(image), 0);
  ExpectBlocks(image.lowAreaBlocks, {{0x13FF0, "32r"}});
  ExpectBlocks(image.mainAreaBlocks, {{0x0E000, "32r 4p"}, {0x14000, "32r"}});
  ExpectBlocks(image.bootAreaBlocks, {{0xF0000, "32r"}});
}

// BuildWriteBlocks merges the records while it reads them; that must give
// the blocks of reading all records, splitting them by area and merging each
// area's list.
TEST(BuildWriteBlocks, GivesTheBlocksOfParsingSplittingAndMergingEachArea) {
  for (const std::string& text :
       {test::TrickyImage(), test::ReadTextFile(kStandInSrecPath), test::SmallImage()}) {
    FirmwareImage streamed = test::LoadedImage(text);
    ASSERT_EQ(BuildWriteBlocks(streamed), 0);

    FirmwareImage stepwise = test::LoadedImage(text);
    RecordList all, low, main, boot;
    ASSERT_EQ(ParseImageRecords(stepwise, all), 0);
    SplitByArea(all, low, main, boot);
    BlockList lowBlocks, mainBlocks, bootBlocks;
    ASSERT_EQ(MergeAreaBlocks(low, lowBlocks), 0);
    ASSERT_EQ(MergeAreaBlocks(main, mainBlocks), 0);
    ASSERT_EQ(MergeAreaBlocks(boot, bootBlocks), 0);

    const std::pair<const BlockList*, const BlockList*> lists[] = {
        {&streamed.lowAreaBlocks, &lowBlocks},
        {&streamed.mainAreaBlocks, &mainBlocks},
        {&streamed.bootAreaBlocks, &bootBlocks}};
    for (const auto& [got, want] : lists) {
      ASSERT_EQ(got->size(), want->size());
      for (std::size_t i = 0; i < got->size(); ++i) {
        const WriteBlock& a = (*got)[i];
        const WriteBlock& b = (*want)[i];
        ASSERT_EQ(a.address, b.address) << i;
        ASSERT_EQ(a.count, b.count) << i;
        ASSERT_EQ(std::string(a.hexText.data(), 2 * static_cast<std::size_t>(a.count)),
                  std::string(b.hexText.data(), 2 * static_cast<std::size_t>(b.count)))
            << i;
      }
    }
  }
}

TEST(BuildWriteBlocks, FailsOnARejectedTextAndOnAnAreaThatCannotBeAssembled) {
  FirmwareImage damaged = test::LoadedImage("S00600004844521BS2");
  EXPECT_EQ(BuildWriteBlocks(damaged), 1);
  for (std::uint32_t lastAddress : {0x13FC0u, 0xEFFC0u, 0xFFFC0u}) {
    SCOPED_TRACE(lastAddress);
    FirmwareImage image = test::LoadedImage(
        test::SrecImage({test::RecordAt(0x10000, 32), test::RecordAt(0x20000, 32),
                         test::RecordAt(0xF0000, 32), test::RecordAt(lastAddress, 62)}));
    EXPECT_EQ(BuildWriteBlocks(image), 1);
  }
}

TEST(RelocateBootBlocks, CopiesEveryBootBlockLoweredBy0x10000AndPumpsOncePerBlock) {
  FirmwareImage image = test::LoadedImage(test::SrecImage(
      {test::RecordAt(0xF0000, 64), test::RecordAt(0xF0040, 10), test::RecordAt(0xFA001, 31)}));
  ASSERT_EQ(BuildWriteBlocks(image), 0);
  ASSERT_EQ(image.bootAreaBlocks.size(), 3u);
  image.relocatedBootBlocks.push_back(WriteBlock{});  // rebuilt, not appended to

  int pumped = 0;
  EXPECT_EQ(RelocateBootBlocks(image, [&] { ++pumped; }), 0);
  EXPECT_EQ(pumped, 3);
  ASSERT_EQ(image.relocatedBootBlocks.size(), image.bootAreaBlocks.size());
  for (std::size_t i = 0; i < image.bootAreaBlocks.size(); ++i) {
    const WriteBlock& boot = image.bootAreaBlocks[i];
    const WriteBlock& copy = image.relocatedBootBlocks[i];
    EXPECT_EQ(copy.address, boot.address - 0x10000);
    EXPECT_EQ(copy.count, boot.count);
    EXPECT_EQ(copy.hexText, boot.hexText);
  }
  EXPECT_EQ(RelocateBootBlocks(image), 0);  // no pump given
  EXPECT_EQ(image.relocatedBootBlocks.size(), 3u);
}

}  // namespace
}  // namespace rq
