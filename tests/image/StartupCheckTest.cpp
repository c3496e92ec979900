#include "StartupCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SrecText.h"
#include "TestImages.h"

namespace rq {
namespace {

std::string StampText(const VersionStamp& stamp) {
  return {stamp.begin(), stamp.end()};
}

TEST(StartupCheck, JudgesTheImagesStamps) {
  struct Case {
    const char* boot;
    const char* firmware;
    StartupResult verdict;
  };
  const Case cases[] = {
      {"V1.04.00", "V2.35.00", StartupResult::Ok},
      {"V1.04.00", "V2.32.00", StartupResult::Ok},  // the oldest firmware accepted
      {"V1.04.00", "V3.00.00", StartupResult::Ok},
      {"V1.04.00", "V2.31.99", StartupResult::OldFirmware},
      {"V1.04.00", "V1.99.99", StartupResult::OldFirmware},
      {"V1.04.01", "V2.35.00", StartupResult::WrongBootVersion},  // newer boot loader too
      {"V1.03.00", "V2.35.00", StartupResult::WrongBootVersion},
      {"V2.04.00", "V2.35.00", StartupResult::WrongBootVersion},
      {"V1,04,00", "V2.35.00", StartupResult::WrongVersionFormat},  // digits right, points not
      {"V1.04.00", "V2.35.0x", StartupResult::WrongVersionFormat},
      {"V1.04.00", "v1,00,00", StartupResult::WrongVersionFormat},  // form before age
      {"V1.05.0x", "V2.35.00", StartupResult::WrongVersionFormat},  // form before boot version
      {"V1.05.00", "V2.00.00", StartupResult::WrongBootVersion},    // boot before firmware
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "V2.35.00", StartupResult::WrongVersionFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.boot, 8) + " " + std::string(c.firmware, 8));
    FirmwareImage image = test::LoadedImage(test::SmallImage(c.boot, c.firmware));
    EXPECT_EQ(CheckLoadedImage(image), c.verdict);
    EXPECT_EQ(StampText(image.imageBootStamp), std::string(c.boot, 8));
    EXPECT_EQ(StampText(image.imageFirmwareStamp), std::string(c.firmware, 8));
    // The boot loader's staged copy is made only for an accepted image.
    EXPECT_EQ(image.relocatedBootBlocks.empty(), c.verdict != StartupResult::Ok);
  }
}

TEST(StartupCheck, RefusesDamagedImagesAsInvalidFirmware) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string badChecksum = test::SmallImage();
  badChecksum[badChecksum.find("S2") + 20] ^= 0x01;  // one data digit changed
  test::TestRecord bootStamp = test::RecordAt(0xFA000, 32);
  std::memcpy(&bootStamp.data[0xA], "V1.04.00", 8);
  test::TestRecord firmwareStamp = test::RecordAt(0xC21C0, 32);
  std::memcpy(&firmwareStamp.data[0x12], "V2.35.00", 8);
  const std::string noBoot = test::SrecImage({test::RecordAt(0x10000, 32), firmwareStamp});
  const std::string noFirmware =
      test::SrecImage({test::RecordAt(0x10000, 32), test::RecordAt(0xC2200, 32), bootStamp});
  // The boot stamp's eighth byte is the last byte of the boot area.
  const std::string shortBoot =
      test::SrecImage({test::RecordAt(0xC21C0, 32), test::RecordAt(0xFA00A, 8)});
  const Case cases[] = {
      {"a data digit changed", badChecksum},
      {"no boot area", noBoot},
      {"no block at the firmware stamp", noFirmware},
      {"boot stamp ends the list", shortBoot},
      {"truncated text", test::SmallImage().substr(0, 200)},
      {"not S-record text at all", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirmwareImage image = test::LoadedImage(c.text);
    EXPECT_EQ(CheckLoadedImage(image), StartupResult::InvalidFirmware);
  }
}

TEST(StartupCheck, AcceptedImageHasItsBootCopyMadeWhilePumping) {
  FirmwareImage image = test::LoadedImage(test::SmallImage());
  int pumped = 0;
  ASSERT_EQ(CheckLoadedImage(image, [&] { ++pumped; }), StartupResult::Ok);
  EXPECT_EQ(pumped, static_cast<int>(image.bootAreaBlocks.size()));
  ASSERT_EQ(image.relocatedBootBlocks.size(), image.bootAreaBlocks.size());
  EXPECT_EQ(image.relocatedBootBlocks.front().address, 0xE0000u);
}

TEST(StartupCheck, MessagesOfTheVerdicts) {
  EXPECT_EQ(StartupMessage(StartupResult::Ok), nullptr);
  EXPECT_STREQ(StartupMessage(StartupResult::InvalidFirmware), "Invalid firmware file...");
  EXPECT_STREQ(StartupMessage(StartupResult::WrongVersionFormat), "Wrong Version Format.");
  EXPECT_STREQ(StartupMessage(StartupResult::WrongBootVersion),
               "This updater must be used for Boot version 1.04.00 only.");
  EXPECT_STREQ(StartupMessage(StartupResult::OldFirmware),
               "This updater must be used for Firmware version 2.32.00 or later.");
}

TEST(StartupCheck, TheEmbeddedImageIsAccepted) {
  FirmwareImage image;
  EXPECT_EQ(CheckEmbeddedImage(image), StartupResult::Ok);
  EXPECT_FALSE(image.relocatedBootBlocks.empty());
}

}  // namespace
}  // namespace rq
