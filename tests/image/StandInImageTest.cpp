// The stand-in firmware the build generates: the shape the rest of the
// system relies on.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "HexDigitValue.h"
#include "ImageFile.h"
#include "ParseImageRecords.h"
#include "StartupCheck.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

class StandInImage : public testing::Test {
 protected:
  void SetUp() override {
    ImageForm form;
    ASSERT_EQ(LoadImageFile(image_, kStandInSrecPath, form), 0);
    ASSERT_EQ(form, ImageForm::Plain);
    ASSERT_EQ(CheckLoadedImage(image_), StartupResult::Ok);
  }

  // The flash bytes the main area blocks program from address on.
  template <std::size_t N>
  std::array<std::uint8_t, N> MainBytes(std::uint32_t address) {
    std::array<std::uint8_t, N> bytes{};
    for (std::size_t k = 0; k < N; ++k) {
      const std::uint32_t at = address + static_cast<std::uint32_t>(k);
      for (const WriteBlock& block : image_.mainAreaBlocks) {
        if (at >= block.address && at < block.address + static_cast<std::uint32_t>(block.count)) {
          const std::size_t i = at - block.address;
          bytes[k] = HexPairValue(block.hexText[2 * i], block.hexText[2 * i + 1]);
        }
      }
    }
    return bytes;
  }

  FirmwareImage image_;
};

TEST_F(StandInImage, HasTheProductsSizeAndStamps) {
  EXPECT_EQ(image_.imageLength, 535274);
  EXPECT_EQ(std::string(image_.imageBootStamp.begin(), image_.imageBootStamp.end()), "V1.04.00");
  EXPECT_EQ(std::string(image_.imageFirmwareStamp.begin(), image_.imageFirmwareStamp.end()),
            "V2.35.00");
}

TEST_F(StandInImage, ARadioFlashedWithItAnswersTheFirmwareVersionQueryConsistently) {
  // The query reads 32 bytes from 0xC21C0: bytes 9 to 14 repeat the
  // stamp's non-point characters that bytes 18 to 25 hold.
  const auto reply = MainBytes<32>(0xC21C0);
  const std::pair<int, int> pairs[] = {{9, 18}, {10, 19}, {11, 21}, {12, 22}, {13, 24}, {14, 25}};
  for (const auto& [copy, stamp] : pairs) EXPECT_EQ(reply[copy], reply[stamp]) << copy;
  EXPECT_EQ(std::string(reply.begin() + 9, reply.begin() + 15), "V23500");
}

TEST_F(StandInImage, KeepsTheStagingAreaOfTheBootCopyFree) {
  for (const WriteBlock& block : image_.mainAreaBlocks)
    EXPECT_LE(block.address + static_cast<std::uint32_t>(block.count), 0xE0000u);
  for (const WriteBlock& block : image_.relocatedBootBlocks) EXPECT_GE(block.address, 0xE0000u);
}

TEST_F(StandInImage, IsMadeOf32ByteRecordsInAllAreasWithHoles) {
  FirmwareImage again;
  ImageForm form;
  ASSERT_EQ(LoadImageFile(again, kStandInSrecPath, form), 0);
  RecordList records;
  ASSERT_EQ(ParseImageRecords(again, records), 0);
  bool belowLowArea = false;
  int holes = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].count, 32);
    belowLowArea |= records[i].address < 0x10000;
    if (i > 0 && records[i].address != records[i - 1].address + 32) ++holes;
  }
  EXPECT_TRUE(belowLowArea);
  EXPECT_GE(holes, 4);
  EXPECT_FALSE(image_.lowAreaBlocks.empty());
  EXPECT_FALSE(image_.bootAreaBlocks.empty());
}

}  // namespace
}  // namespace rq
