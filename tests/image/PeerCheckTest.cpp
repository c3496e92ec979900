// Checks the block lists against an independent S-record tool: srec_cat
// turns the same file into a flat binary, and every data byte of the file
// must stand in the blocks at its address with its value, while every other
// byte the blocks cover is 0xFF padding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildWriteBlocks.h"
#include "HexDigitValue.h"
#include "ImageFile.h"
#include "RunCommand.h"
#include "SrecText.h"
#include "StartupCheck.h"
#include "TestImages.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

std::vector<std::uint8_t> SrecCatBinary(const std::string& srec, const std::string& filters,
                                        const std::string& output) {
  const test::CommandResult run =
      test::RunCommand(std::string(RQ_SREC_CAT) + " " + test::Quoted(srec) + " " + filters +
                       " -o " + test::Quoted(output) + " -binary 2>&1");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadImageFile(output, bytes), 0);
  return bytes;
}

void PeerCheck(const std::string& srecPath) {
  // The binary of srec_cat holds 0 in the holes; a second run fills the
  // holes with 0xFF instead. Where both agree the file has data.
  const std::vector<std::uint8_t> values =
      SrecCatBinary(srecPath, "", test::TempPath("values.bin"));
  ASSERT_FALSE(values.empty());
  const std::vector<std::uint8_t> filled = SrecCatBinary(
      srecPath, "-fill 0xFF 0 " + std::to_string(values.size()), test::TempPath("filled.bin"));
  ASSERT_EQ(filled.size(), values.size());

  FirmwareImage image;
  ImageForm form;
  ASSERT_EQ(LoadImageFile(image, srecPath, form), 0);
  ASSERT_EQ(BuildWriteBlocks(image), 0);

  // What the blocks would program, address by address; -1 where nothing.
  std::vector<int> programmed(values.size() + 4 * kMaxBlockBytes, -1);
  std::size_t blockBytes = 0;
  for (const BlockList* list :
       {&image.lowAreaBlocks, &image.mainAreaBlocks, &image.bootAreaBlocks}) {
    for (const WriteBlock& block : *list) {
      ASSERT_EQ(block.address % 2, 0u);
      ASSERT_EQ(block.count % 4, 0);
      ASSERT_LE(block.count, kMaxBlockBytes);
      for (std::int32_t i = 0; i < block.count; ++i) {
        const std::size_t address = block.address + static_cast<std::uint32_t>(i);
        ASSERT_LT(address, programmed.size());
        ASSERT_EQ(programmed[address], -1) << "two blocks program 0x" << std::hex << address;
        programmed[address] = HexPairValue(block.hexText[static_cast<std::size_t>(2 * i)],
                                           block.hexText[static_cast<std::size_t>(2 * i + 1)]);
        ++blockBytes;
      }
    }
  }

  std::size_t dataBytes = 0;
  for (std::size_t address = 0; address < programmed.size(); ++address) {
    const bool data = address < values.size() && values[address] == filled[address];
    if (data) {
      ++dataBytes;
      ASSERT_EQ(programmed[address], values[address]) << "data byte at 0x" << std::hex << address;
    } else if (programmed[address] != -1) {
      ASSERT_EQ(programmed[address], 0xFF) << "padding at 0x" << std::hex << address;
    }
  }
  EXPECT_GT(dataBytes, 0u);
  EXPECT_GE(blockBytes, dataBytes);
}

TEST(PeerCheck, StandInImageBlocksHoldExactlyWhatSrecCatReads) {
  PeerCheck(kStandInSrecPath);
}

TEST(PeerCheck, TrickyImageBlocksHoldExactlyWhatSrecCatReads) {
  const std::string path = test::TempPath("tricky.s19");
  test::WriteTextFile(path, test::TrickyImage());
  PeerCheck(path);

  // It is a valid image, and its firmware stamp does span two blocks.
  FirmwareImage image = test::LoadedImage(test::TrickyImage());
  ASSERT_EQ(CheckLoadedImage(image), StartupResult::Ok);
  for (const WriteBlock& block : image.mainAreaBlocks) {
    const std::uint32_t end = block.address + static_cast<std::uint32_t>(block.count);
    EXPECT_FALSE(block.address <= 0xC21D2 && end >= 0xC21DA) << std::hex << block.address;
  }
}

}  // namespace
}  // namespace rq
