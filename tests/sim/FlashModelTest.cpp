// The radio's flash: NOR programming rules, image loading, scenario stamps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "radio-sim/FlashMemory.h"
#include "radio-sim/FlashSetup.h"
#include "radio-sim/ImageLoader.h"

namespace rq::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

Bytes ReadFlash(const FlashMemory& flash, std::uint32_t address, std::size_t n) {
  Bytes out(n);
  flash.Read(address, out.data(), n);
  return out;
}

TEST(FlashMemory, ProgrammingOnlyClearsBitsAndARefusedWriteChangesNothing) {
  FlashMemory flash;
  const Bytes first{0xF0, 0x0F, 0x55, 0xAA};
  ASSERT_EQ(flash.Program(0x100, first.data(), first.size()), ProgramResult::kProgrammed);
  // Clearing more bits is allowed; the result is the AND of both.
  const Bytes clearMore{0xE0, 0x0F, 0x55, 0x00};
  ASSERT_EQ(flash.Program(0x100, clearMore.data(), clearMore.size()), ProgramResult::kProgrammed);
  EXPECT_EQ(ReadFlash(flash, 0x100, 4), clearMore);
  // The third byte would need a 1 back: nothing of this write lands.
  const Bytes needsOne{0x00, 0x00, 0xFF, 0x00};
  std::uint32_t conflict = 0;
  EXPECT_EQ(flash.Program(0x100, needsOne.data(), needsOne.size(), &conflict),
            ProgramResult::kNotErased);
  EXPECT_EQ(conflict, 0x102u);
  EXPECT_EQ(ReadFlash(flash, 0x100, 4), clearMore);
  flash.Erase({0x100, 0x104});
  EXPECT_EQ(ReadFlash(flash, 0x100, 4), Bytes(4, 0xFF));
}

TEST(FlashMemory, WritesBeyondTheEndAreRefusedAndReadsThereGiveFF) {
  FlashMemory flash;
  const Bytes data{1, 2, 3, 4};
  EXPECT_EQ(flash.Program(kFlashSize - 2, data.data(), data.size()), ProgramResult::kOutOfRange);
  EXPECT_EQ(flash.At(kFlashSize - 1), 0xFF);
  EXPECT_EQ(flash.At(kFlashSize + 5), 0xFF);
}

TEST(ImageScrambling, MatchesTheStoredFormWordByWordWithAnOddLastByte) {
  // "S0A": first word 0x3053 XOR 0x5AC7 = 0x6A94; the odd last byte takes the
  // low byte of the second key value 0x5AC7 + 0x58E3 = 0xB3AA.
  Bytes bytes = Text("S0A");
  ToggleImageScrambling(bytes);
  EXPECT_EQ(bytes, (Bytes{0x94, 0x6A, 0x41 ^ 0xAA}));
  ToggleImageScrambling(bytes);
  EXPECT_EQ(bytes, Text("S0A"));
}

class ImageFile : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }
  std::string Write(const Bytes& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path_;
  }
  std::string path_ = ::testing::TempDir() + "sim-image-" + std::to_string(::getpid()) + ".s19";
};

// S2 records at 0x010000 (01 02 03 04) and 0xC21D2 ("V2.40.00"), CR LF line ends.
const std::string kImage =
    "S00600004844521B\r\n"
    "S20801000001020304EC\r\n"
    "S20C0C21D256322E34302E30304C\r\n"
    "S804000000FB\r\n";

TEST_F(ImageFile, PlainAndScrambledFormsLoadTheSameBytes) {
  for (bool scrambled : {false, true}) {
    Bytes bytes = Text(kImage);
    if (scrambled) ToggleImageScrambling(bytes);
    FlashMemory flash;
    ImageLoadSummary summary;
    std::string error;
    ASSERT_TRUE(LoadImageFile(Write(bytes), ImageForm::kAuto, flash, summary, error)) << error;
    EXPECT_EQ(summary.form, scrambled ? ImageForm::kScrambled : ImageForm::kPlain);
    EXPECT_EQ(summary.dataRecords, 2u);
    EXPECT_EQ(ReadFlash(flash, 0x10000, 5), (Bytes{1, 2, 3, 4, 0xFF}));
    EXPECT_EQ(ReadFlash(flash, 0xC21D2, 8), Text("V2.40.00"));
  }
}

TEST_F(ImageFile, ABadRecordFailsTheLoadAndLeavesTheFlashAlone) {
  struct Case {
    const char* what;
    const char* record;
    const char* message;
  } cases[] = {
      {"checksum", "S20801000001020304ED", "line 2: checksum mismatch"},
      {"count", "S20901000001020304EC", "line 2: byte count"},
      {"digit", "S2080100000102030GEC", "line 2: not a hex digit"},
      {"beyond flash", "S20810000001020304DD", "line 2: data beyond the 1 MiB flash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlashMemory flash;
    ImageLoadSummary summary;
    std::string error;
    const std::string text = std::string("S20801000001020304EC\n") + c.record + "\n";
    EXPECT_FALSE(LoadImageFile(Write(Text(text)), ImageForm::kPlain, flash, summary, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // The good first record did not land either.
    EXPECT_EQ(flash.Bytes(), FlashMemory().Bytes());
  }
}

TEST(FlashSetup, StampsGoWhereTheVersionQueriesReadThem) {
  FlashMemory flash;
  FlashSetup setup;
  setup.firmwareStamp = "V2.31.99";
  ImageLoadSummary summary;
  std::string error;
  ASSERT_TRUE(PrepareFlash(setup, flash, summary, error)) << error;
  EXPECT_EQ(ReadFlash(flash, kBootStampAddress, 8), Text("V1.04.00"));  // default boot loader
  const Bytes reply = ReadFlash(flash, kFirmwareQueryAddress, 32);
  EXPECT_EQ(Bytes(reply.begin() + 18, reply.begin() + 26), Text("V2.31.99"));
  EXPECT_EQ(Bytes(reply.begin() + 9, reply.begin() + 15), Text("V23199"));

  setup.inconsistentVersion = true;
  ASSERT_TRUE(PrepareFlash(setup, flash, summary, error)) << error;
  EXPECT_NE(flash.At(kFirmwareQueryAddress + 14), flash.At(kFirmwareQueryAddress + 25));

  setup.firmwareStamp = "blank";
  setup.inconsistentVersion = false;
  ASSERT_TRUE(PrepareFlash(setup, flash, summary, error)) << error;
  EXPECT_EQ(ReadFlash(flash, kFirmwareQueryAddress, 32), Bytes(32, 0xFF));

  setup.bootStamp = "V1.4";
  EXPECT_FALSE(PrepareFlash(setup, flash, summary, error));
  EXPECT_NE(error.find("8 characters"), std::string::npos);
}

}  // namespace
}  // namespace rq::sim
