#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DescrambleImage.h"
#include "HexDigitValue.h"
#include "ImageForm.h"
#include "LoadImageBuffer.h"
#include "LoadImageText.h"
#include "SrecText.h"
#include "rq/StandInImagePaths.h"

namespace rq {
namespace {

const std::uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string TextOf(const FirmwareImage& image) {
  return {reinterpret_cast<const char*>(image.imageText.get()),
          static_cast<std::size_t>(image.imageLength)};
}

TEST(HexDigitValue, DigitsOfBothCasesAndZeroForEveryOtherCharacter) {
  const std::string upper = "0123456789ABCDEF";
  const std::string lower = "0123456789abcdef";
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    std::size_t expected = upper.find(c);
    if (expected == std::string::npos) expected = lower.find(c);
    if (expected == std::string::npos || c == '\0') expected = 0;
    EXPECT_EQ(HexDigitValue(c), static_cast<int>(expected)) << code;
  }
}

TEST(LoadImageBuffer, CursorSkipsBlanksAndLineFeedsButStopsOnCarriageReturn) {
  struct Case {
    std::string text;
    std::int32_t cursor;
  };
  const Case cases[] = {
      {"S0", 0},       {"  \n \nS0", 5},
      {"\n\r\nS0", 1}, {" \n \n", 4},  // nothing else: the cursor stops at the end
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    FirmwareImage image;
    ASSERT_EQ(LoadImageBuffer(image, Bytes(c.text), c.text.size(), ImageForm::Plain), 0);
    EXPECT_EQ(image.parseCursor, c.cursor);
    EXPECT_EQ(image.imageLength, static_cast<std::int32_t>(c.text.size()));
  }
}

TEST(LoadImageBuffer, ScrambledFormIsDescrambledAndLoadingAgainReplacesTheText) {
  std::string scrambled = "\n S0030000FC\r\n";
  DescrambleImage(reinterpret_cast<std::uint8_t*>(scrambled.data()),
                  static_cast<std::int32_t>(scrambled.size()));
  FirmwareImage image;
  ASSERT_EQ(LoadImageBuffer(image, Bytes(scrambled), scrambled.size(), ImageForm::Scrambled), 0);
  EXPECT_EQ(TextOf(image), "\n S0030000FC\r\n");
  EXPECT_EQ(image.parseCursor, 2);

  const std::string second = "S8";
  ASSERT_EQ(LoadImageBuffer(image, Bytes(second), second.size(), ImageForm::Plain), 0);
  EXPECT_EQ(TextOf(image), "S8");
  EXPECT_EQ(image.parseCursor, 0);
}

TEST(LoadImageBuffer, NullBytesWithASizeAreRefusedAndChangeNothing) {
  FirmwareImage image = test::LoadedImage("S0");
  EXPECT_EQ(LoadImageBuffer(image, nullptr, 5, ImageForm::Plain), 1);
  EXPECT_EQ(TextOf(image), "S0");
}

TEST(DetectImageForm, PlainWhenTheFirstCharacterAfterBlanksAndLineEndsIsS) {
  struct Case {
    std::string bytes;
    ImageForm form;
  };
  std::string scrambled = "S00600004844521B";
  DescrambleImage(reinterpret_cast<std::uint8_t*>(scrambled.data()),
                  static_cast<std::int32_t>(scrambled.size()));
  const Case cases[] = {
      {"S0", ImageForm::Plain},          {"\r\n  \nS2", ImageForm::Plain},
      {scrambled, ImageForm::Scrambled}, {"s0", ImageForm::Scrambled},
      {"  \r\n", ImageForm::Scrambled},  {"", ImageForm::Scrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(DetectImageForm(Bytes(c.bytes), c.bytes.size()), c.form);
  }
}

TEST(LoadImageText, LoadsTheEmbeddedImageAsTheTextTheBuildEmbedded) {
  FirmwareImage image;
  ASSERT_EQ(LoadImageText(image), 0);
  EXPECT_EQ(TextOf(image), test::ReadTextFile(kEmbeddedImageSrecPath));

  // The stored form is the scrambled text, byte for byte.
  std::string stored = test::ReadTextFile(kEmbeddedImageBlobPath);
  DescrambleImage(reinterpret_cast<std::uint8_t*>(stored.data()),
                  static_cast<std::int32_t>(stored.size()));
  EXPECT_EQ(stored, TextOf(image));
}

}  // namespace
}  // namespace rq
