// The campaign's small images: both pass the updater's start-up check, and a
// flash is judged against the image's own bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CampaignImages.h"

namespace rq::campaign {
namespace {

namespace fs = std::filesystem;

class CampaignImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rq-campaign-images-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(MakeCampaignImages(dir_.string(), update, installed, error)) << error;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::uint8_t> FlashHolding(const CampaignImage& image) const {
    std::vector<std::uint8_t> flash(0x100000, 0xFF);
    for (const auto& [address, byte] : image.dataBytes) flash[address] = byte;
    return flash;
  }

  fs::path dir_;
  CampaignImage update;
  CampaignImage installed;
};

TEST_F(CampaignImagesTest, BothPassTheStartUpCheckWithTheirStamps) {
  EXPECT_EQ(std::string(update.image.imageFirmwareStamp.data(), 8), "V2.35.00");
  EXPECT_EQ(std::string(installed.image.imageFirmwareStamp.data(), 8), "V2.33.00");
  EXPECT_EQ(std::string(update.image.imageBootStamp.data(), 8), "V1.04.00");
  // Every area has blocks, and the stamp's block is one of the main area's.
  EXPECT_FALSE(update.image.lowAreaBlocks.empty());
  EXPECT_GE(update.image.mainAreaBlocks.size(), 3u);
  EXPECT_FALSE(update.image.bootAreaBlocks.empty());
  EXPECT_EQ(StampBlockAddress(update.image), 0xC21C0u);
}

TEST_F(CampaignImagesTest, EveryBlockByteIsADataByteSoTheFlashIsJudgedOnAllOfThem) {
  std::size_t blockBytes = 0;
  for (const BlockList* list :
       {&update.image.lowAreaBlocks, &update.image.mainAreaBlocks, &update.image.bootAreaBlocks}) {
    for (const WriteBlock& block : *list) blockBytes += static_cast<std::size_t>(block.count);
  }
  EXPECT_EQ(blockBytes, update.dataBytes.size());
}

TEST_F(CampaignImagesTest, FlashMismatchesCountsEveryByteThatDiffers) {
  std::vector<std::uint8_t> flash = FlashHolding(update);
  EXPECT_EQ(FlashMismatches(update, flash), 0u);
  flash[0xC21D3] ^= 0x01;  // one digit of the stamp
  flash[0xFFF3F] ^= 0x80;  // the last byte of the boot area's last block
  EXPECT_EQ(FlashMismatches(update, flash), 2u);
  // The boot loader is the same in both images; the firmware is not.
  const std::size_t differing = FlashMismatches(update, FlashHolding(installed));
  EXPECT_GT(differing, 0u);
  EXPECT_LT(differing, update.dataBytes.size());
  EXPECT_EQ(FlashMismatches(update, std::vector<std::uint8_t>(0x1000, 0xFF)),
            update.dataBytes.size());
}

}  // namespace
}  // namespace rq::campaign
