// Linked with an empty blob table: the program carries no image.

#include <gtest/gtest.h>

#include "LoadImageText.h"
#include "SrecText.h"
#include "StartupCheck.h"

namespace rq {
namespace {

TEST(MissingImage, LoadImageTextFailsAndLeavesTheImageAsItWas) {
  FirmwareImage image = test::LoadedImage("S0");
  EXPECT_EQ(LoadImageText(image), 1);
  ASSERT_EQ(image.imageLength, 2);
  EXPECT_EQ(image.imageText[0], 'S');
}

TEST(MissingImage, StartupCheckSaysInvalidFirmware) {
  FirmwareImage image;
  EXPECT_EQ(CheckEmbeddedImage(image), StartupResult::InvalidFirmware);
  EXPECT_STREQ(StartupMessage(StartupResult::InvalidFirmware), "Invalid firmware file...");
}

}  // namespace
}  // namespace rq
